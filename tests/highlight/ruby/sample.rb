#!/usr/bin/env ruby
# Sample for the Ruby highlighter: every construct it tells apart.
=begin
A documentation block over lines
with "quotes" and # no comment marker.
=end
require 'json'
require_relative "lib/greeter"

module Greetings
  VERSION = "1.2.0".freeze
  GREETING = 'It\'s a single-quoted string with \\ and #{no interpolation}'

  class Greeter < Struct.new(:name, :count)
    include Comparable
    attr_accessor :loud
    @@instances = 0

    def initialize(name, count = 3)
      super(name, count)
      @loud = false
      @@instances += 1
      $stderr.puts "created #{name} (#{@@instances} so far)"
    end

    def greet(times = 2)
      text = "Hello, #{name.upcase}! \"Quoted\" with a tab\t and #{times * 2} #{"nested #{count}"}"
      multi = "A double-quoted string
over two lines"
      words = %w[alpha beta gamma]
      syms = %i(one two)
      pattern = %r{^/usr/(lib|share)}
      text + multi + words.join(',') + syms.inspect + pattern.source
    end

    def <=>(other)
      count <=> other.count
    end

    def ratio
      big = 6.02e+23
      small = 1.5e-3
      hex = 0xFF_FF
      (count / 2.0) * big * small + hex + 1_000
    end

    def matches?(line)
      return false if line.nil?
      line =~ /\A\s*(?:#|\/\/)/ || line.match?(/[a-z]+\d*/i)
      line =~ /
        \A \s* (['"]) # a quote over lines
      /x
      "after: #{$'} before: #{$`} quote: #{$"}" if $~
    end
  end
end

sql = <<~SQL
  SELECT * FROM users
  WHERE name = 'kiv' -- "quoted" text, not Ruby
SQL

banner = <<-'EOS'.strip
    A literal here-document: #{not interpolated}
    EOS

data = { name: "kiv", size: 10, :older => true, "key" => nil }
data.each_with_index do |(key, value), index|
  printf("%-5s %s %d\n", key, value.inspect, index)
end

total = [1, 2, 3].map { |n| n * 2 }.select(&:even?).sum / 4
puts `ls -l`.lines.first(2), total, sql, banner
case total
when 0..1 then puts :small
when Integer then puts :number
else raise ArgumentError, "unexpected #{total}"
end
begin
  JSON.parse('{')
rescue JSON::ParserError => e
  warn e.message
ensure
  puts defined?(total)
end
__END__
Data after the end marker: "not a string", # not a comment.
