// A field of a tuple is no fraction; a signed exponent is part of its number.
fn main() {
    let v = self.0.borrow();
    let e = 1.5e-3 + 2.0E+10 + 1e10 + 1.0f64;
    for i in 0..10 { let _ = (i, 1..=n, 2.max(3)); }
}
