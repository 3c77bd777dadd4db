// Sample for the C++ highlighter.
/* A block comment
   over two lines with "text" and 'x' inside */
#include <iostream>
#include <string>
// Gathers C++ constructs that a highlighter can easily confuse. The bundled language test looks up
// pieces of this text by occurrence, so an earlier copy of one would be checked in its place.
#define SQUARE(x) ((x) * (x))
#ifdef _WIN32
#pragma warning(disable : 4996)
#endif

namespace demo {

template <typename T>
class [[nodiscard]] Box final {
public:
    explicit Box(T value) noexcept : value_(std::move(value)) {}
    virtual ~Box() = default;
    [[deprecated("use get")]] T& value() { return value_; }
    constexpr static int kLimit = 1'000'000;
private:
    T value_;
};

}  // namespace demo

int main() {
    std::string plain = "tab\tquote\" back\\ end */ still string";
    // Nothing before the closing parenthesis and quote ends this literal, so it runs across the
    // line end with the inner quotes and the backslash kept as text.
    auto raw = R"(raw "quotes" and \n stay
raw string continues on this line)";
    auto wide = L"wide", utf8 = u8"eight", rawWide = LR"(wide raw)";
    char c = 'a', esc = '\'', uc = u'x';
    unsigned long long big = 0xFFFF'FFFFull + 0b1010 + 017 + 42u;
    double d = 3.14159, e = 1.5e-3, f = .5, g = 2.f;
    auto lambda = [&](int x) -> bool { return x >= 0 && x != 3 || !x; };
    if (nullptr == nullptr && true != false) {
        std::cout << plain << raw << SQUARE(3) << std::endl;
    }
    try { throw std::runtime_error("boom"); } catch (const std::exception& ex) { (void)ex; }
    return static_cast<int>(big % 7) ^ ~0 | (1 << 3);
}
