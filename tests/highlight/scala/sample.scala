// Sample for the Scala highlighter: every construct it tells apart.
/* A block comment over lines
   with "quotes" and // no line comment inside. */
/** Scaladoc for [[Greeter]]. */
package org.example.greet

import scala.annotation.tailrec
import scala.concurrent.{Future, ExecutionContext}

sealed trait Shape { def area: Double }
final case class Circle(radius: Double) extends Shape {
  def area: Double = math.Pi * radius * radius
}
case object Origin extends Shape { val area = 0.0 }

class Greeter(val name: String)(implicit ec: ExecutionContext) {
  private lazy val limit: Long = 1_000_000L
  val ratio = 1.5e-3
  val big = 6.02E+23
  val mask = 0xFF

  def greet(times: Int = 2): String = {
    val plain = "Hello, \"quoted\" world\n"
    val interp = s"Hello, $name! ${name.length} letters"
    val formatted = f"$ratio%.2f"
    val raw = raw"C:\path\no\escape"
    val multi = """A triple-quoted string
      |over lines with "quotes" and // no comment.""".stripMargin
    val c = 'x'
    val nl = '\n'
    plain + interp + formatted + raw + multi + c + nl * times
  }

  @tailrec
  final def sum(xs: List[Int], acc: Int = 0): Int = xs match {
    case Nil => acc
    case head :: tail if head > 0 => sum(tail, acc + head)
    case _ :: tail => sum(tail, acc)
  }

  def load(path: String): Future[Option[String]] = Future {
    try Some(scala.io.Source.fromFile(path).mkString)
    catch { case e: java.io.IOException => None }
    finally println(s"loaded $path")
  }
}

object Greeter {
  def apply(name: String)(using ec: ExecutionContext): Greeter = new Greeter(name)
}

enum Colour(val rgb: Int):
  case Red extends Colour(0xFF0000)
  case Green extends Colour(0x00FF00)

@main def run(args: String*): Unit =
  val `type` = args.headOption.getOrElse("none")
  for (i <- 1 to 3; j <- i until 5 if i != j) yield i * j / 2
  println(`type`)
