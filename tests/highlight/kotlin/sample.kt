// Sample for the Kotlin highlighter: every construct it tells apart.
/* A block comment over lines
   with "quotes", 'c' and // no line comment inside. */
/** KDoc for [Greeter]: @param name is not an annotation here. */
@file:JvmName("Greetings")
package org.example.greet

import kotlin.math.max
import java.io.File as JFile

@Target(AnnotationTarget.CLASS)
annotation class Marker(val level: Int = 1)

@Marker(level = 2)
data class Point(val x: Double, val y: Double) {
    operator fun plus(other: Point) = Point(x + other.x, y + other.y)
}

sealed interface Shape
object Origin : Shape
enum class Colour(val rgb: Int) { RED(0xFF0000), GREEN(0x00_FF_00), BLUE(0b1111_1111) }

class Greeter(private val name: String) {
    private lateinit var cache: MutableMap<String, Int>
    val size: Long get() = 10L
    var ratio: Float = 1.5f
    val big = 6.02E+23
    val tiny = 1e-9

    fun greet(times: Int = 3): String {
        val prefix = "Hello, $name! You are ${name.length} letters long"
        val escaped = "tab\tquote\" backslash\\ dollar\$"
        val c = 'k'
        val q = '\''
        val u = '\u0041'
        return prefix + escaped + c + q + u + times
    }

    suspend fun load(path: String): List<String>? = try {
        JFile(path).readLines()
    } catch (e: Exception) {
        null
    } finally {
        println("loaded $path")
    }
}

fun classify(value: Any?): String = when (value) {
    null -> "nothing"
    is Int -> if (value !in 0..9) "big" else "digit"
    is String -> value.takeIf { it.isNotEmpty() } ?: "empty"
    else -> "other"
}

inline fun <reified T> typeName(): String = T::class.simpleName ?: "?"

fun main(args: Array<String>) {
    val raw = """
        A raw string over lines with "quotes", $args and \n no escapes.
        // not a comment, /* nor this */
    """.trimIndent()
    val `odd name` = listOf(1, 2, 3).map { it * 2 }.filter { it % 3 != 0 }
    outer@ for (i in 1 until 10 step 2) {
        for (j in 10 downTo 1) {
            if (i * j > 20) break@outer
        }
    }
    val total = `odd name`.sum() / 2 shl 1
    println("$raw $total ${max(3, 4)}")
}
