// Sample for the Swift highlighter: every construct it tells apart.
/* A block comment over lines
   with "quotes" and // no line comment inside. */
/// Documentation comment for `Greeter`.
import Foundation

@available(iOS 15, macOS 12, *)
@MainActor
final class Greeter: NSObject {
    private(set) var count: Int = 0
    let ratio: Double = 1.5e-3
    let mask: UInt8 = 0b1010_0101
    let colour = 0xFF_00_FF
    lazy var names: [String] = []

    init(count: Int) {
        self.count = count
        super.init()
    }

    func greet(_ name: String, times: Int = 2) -> String {
        let line = "Hello, \(name)! Escaped \"quote\" and tab\t"
        let multi = """
            A multi-line string with "quotes",
            \(times) interpolations and // no comment.
            """
        let raw = #"A raw string with \n and "quotes""#
        let rawMulti = #"""
            Raw over lines: \(not interpolated)
            """#
        return line + multi + raw + rawMulti
    }

    @discardableResult
    func load(from url: URL) async throws -> Data? {
        guard let data = try? await fetch(url) else {
            return nil
        }
        defer { count += 1 }
        return data
    }
}

protocol Shape { var area: Double { get } }

struct Circle: Shape {
    var radius: Double
    var area: Double { .pi * radius * radius }
}

enum Direction: String, CaseIterable {
    case north, south
    case east = "E"
}

#if DEBUG
let mode = "debug"
#elseif os(Linux)
let mode = "linux"
#else
let mode = "release"
#endif

let sorted = [3, 1, 2].sorted { $0 < $1 }.map { $0 * 2 }
let `class` = "backticked name"
if #available(iOS 16, *) {
    print(sorted, `class`, mode, 10 / 2 % 3)
}
let selector = #selector(Greeter.greet(_:times:))
