// Sample for the Dart highlighter: every construct it tells apart.
/* A block comment over lines
   with 'quotes' and // no line comment inside. */
/// A documentation comment for [Greeter].
library greet;

import 'dart:async';
import "package:meta/meta.dart" show required;

@immutable
abstract class Shape {
  double get area;
}

class Greeter extends Object with Loud implements Comparable<Greeter> {
  final String name;
  late int _count = 0x1F;
  static const double ratio = 1.5e-3;
  var big = 6.02E+23;

  Greeter(this.name, {required int count}) : _count = count;

  String greet([int times = 2]) {
    final single = 'Hello, $name! It\'s ${_count * 2} times';
    final double_ = "Double \"quoted\" with ${name.length}";
    final raw = r'C:\path\no\escape $name';
    final multi = '''
A triple-quoted string over lines
with 'quotes' and // no comment.''';
    final multi2 = """Another one with "quotes"
and $name inside""";
    return single + double_ + raw + multi + multi2;
  }

  @override
  int compareTo(Greeter other) => name.compareTo(other.name);

  Future<List<String>> load(String path) async {
    try {
      final lines = await File(path).readAsLines();
      return lines.where((l) => l.isNotEmpty).toList();
    } on FormatException catch (e) {
      print('bad file: $e');
      rethrow;
    } finally {
      _count ~/= 2;
    }
  }
}

mixin Loud {
  String shout(String s) => s.toUpperCase();
}

enum Colour { red, green, blue }

extension on int {
  bool get isEven2 => this % 2 == 0;
}

void main(List<String> args) {
  final g = Greeter('world', count: 3);
  final items = <String, int>{'a': 1, 'b': 2};
  for (final entry in items.entries) {
    print('${entry.key}=${entry.value}');
  }
  var n = args.isEmpty ? null : args.first;
  n ??= 'default';
  print(g.greet(10 ~/ 3) + n);
}
