#!/usr/bin/env groovy
// Sample for the Groovy highlighter: every construct it tells apart.
/* A block comment over lines
   with "quotes" and // no line comment inside. */
/** Groovydoc for Greeter. */
package org.example

import groovy.transform.CompileStatic
import static java.lang.Math.max

@CompileStatic
class Greeter implements Comparable<Greeter> {
    String name
    private int count = 0x1F
    static final double RATIO = 1.5e-3
    BigDecimal price = 9.99G

    String greet(int times = 2) {
        def single = 'Single \'quoted\' text, no $interpolation'
        def gstring = "Hello, ${name.toUpperCase()}! $count times\t\"done\""
        def multi = """A triple-quoted GString
over lines with ${times} and // no comment."""
        def multiSingle = '''Plain
triple-quoted text'''
        def pattern = ~/\d+\/[a-z]*/
        def slashy = $/C:\path\with $name/$
        return single + gstring + multi + multiSingle + pattern + slashy
    }

    int compareTo(Greeter other) { name <=> other.name }
}

def list = [1, 2, 3].collect { it * 2 }.findAll { it % 3 != 0 }
def map = [name: 'kiv', size: 10]
map.each { key, value -> println "$key = $value" }
def total = list.inject(0) { acc, n -> acc + n } / 2
assert total == 3 : "unexpected total"

switch (total) {
    case 0..2: println 'small'; break
    case Integer: println 'number'; break
    default: println "other: ${total}"
}

try {
    new File('missing.txt').text
} catch (FileNotFoundException e) {
    println e.message
} finally {
    println max(3, 4)
}

tasks.register('hello') {
    doLast { println 'Hello from Gradle' }
}
