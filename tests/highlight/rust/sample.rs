// Sample for the Rust highlighter.
/* A block comment /* with a nested comment */ still comment
   over lines */
//! Inner doc comment
/// Outer doc comment
#![allow(dead_code)]
use std::collections::HashMap;

#[derive(Debug, Clone)]
struct Point<'a> {
    name: &'a str,
    x: f64,
}

fn main() {
    let plain = "escaped \"quote\", tab\t and */ inside";
    let multi = "a string
over lines";
    let raw = r"C:\no\escapes";
    let hashed = r#"a "quoted" raw string"#;
    let two = r##"contains "# inside"##;
    let bytes = b"bytes";
    let c = 'a';
    let esc = '\n';
    let quote = '\'';
    let uni = '\u{1F600}';
    let numbers = [0, 42, 0xFF, 0o17, 0b1010, 1_000, 3.14, 1e10];
    let mut map: HashMap<String, i32> = HashMap::new();
    for i in 0..10 {
        if i % 2 == 0 && i != 4 || false {
            map.insert(format!("{}", i), i as i32);
        }
    }
    let p = Point { name: "p", x: 1.5 };
    match Some(p) {
        Some(ref q) => println!("{:?} {}", q, plain),
        None => unreachable!(),
    }
    assert_eq!(c, 'a');
    let _ = (multi, raw, hashed, two, bytes, esc, quote, uni, numbers);
}

fn longest<'a>(x: &'a str, y: &'static str) -> &'a str { if x.len() > y.len() { x } else { y } }
