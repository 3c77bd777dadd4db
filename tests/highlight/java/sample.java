// Sample for the Java highlighter.
/* A block comment
   over lines with "text" and 'c' */
package demo;

import java.util.List;

/**
 * A Javadoc comment with {@code tags} and *&#47; look-alikes.
 */
@FunctionalInterface
@SuppressWarnings("unchecked")
public final class Sample<T extends Comparable<T>> implements Runnable {
    private static final long BIG = 0x7FFF_FFFFL + 0b1010 + 017 + 1_000_000L;
    private final double ratio = 3.14e-2d, half = .5f;
    private char quote = '\'', newline = '\n', unicode = '\u0041';

    @Override
    public void run() {
        String plain = "escaped \"quote\" and */ inside";
        String block = """
            A text block over lines
            with "quotes" and \""" escaped.
            """;
        var list = List.of(1, 2, 3);
        for (int i = 0; i < list.size() && i != 10 || false; i++) {
            if (list.get(i) instanceof Integer n) System.out.println(n >>> 1);
        }
        try { throw new IllegalStateException("boom"); }
        catch (RuntimeException e) { assert e != null : "never"; }
        finally { synchronized (this) { notifyAll(); } }
        Runnable r = () -> {};
        boolean ok = true; Object none = null;
    }

    public static void main(String[] args) { new Sample<String>().run(); }
}
