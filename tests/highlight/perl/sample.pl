#!/usr/bin/perl
# Sample for the Perl highlighter: every construct it tells apart.
use strict;
use warnings;
use File::Basename qw(basename dirname);

=pod

=head1 NAME

greet - a POD block over lines with "quotes" and # no comment.

=cut

our $VERSION = '1.02';
my %config = (name => "kiv", size => 10, ratio => 1.5e-3, mask => 0xFF);
my @names = qw/alpha beta gamma/;
my $count = scalar @names;

sub greet {
    my ($name, $times) = @_;
    $times //= 2;
    my $who = shift // 'nobody';
    my $text = "Hello, $name! \"Quoted\" with a tab\t and @{[ $times * 2 ]}\n";
    my $single = 'It\'s single-quoted: no $interpolation here';
    my $multi = "A double-quoted string
over two lines";
    return $text . $single . $multi x $times;
}

foreach my $name (sort { $a cmp $b } @names) {
    next unless $name =~ /^[a-z]+$/i;
    (my $copy = $name) =~ s/a/A/g;
    $copy =~ tr/a-z/A-Z/;
    my @parts = split /,\s*/, $config{name};
    print greet($copy, $count / 2), "\n" if defined $copy && length($copy) > 3;
}

my $re = qr{^/usr/(lib|share)/};
local $" = ', ';
my $after = "@names" . $' . $`;
my %seen;
$seen{$_}++ for @names;
printf STDERR "%-8s %d\n", $_, $seen{$_} for keys %seen;

open(my $fh, '<', $0) or die "cannot open $0: $!";
while (my $line = <$fh>) {
    chomp $line;
    last if $line eq '__END__';
}
close $fh;

print <<"EOT";
A here-document with $count names
and "quotes" inside.
EOT

print <<~'RAW';
    An indented literal here-document: $not_a_variable
    RAW

my $total = $count % 3 + 10 / 4;
print "total: $total\n";

__END__
Data after the end marker: "not a string", # not a comment.
