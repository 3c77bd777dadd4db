// A plain recursive matcher of a compiled regular-expression program, node by node as the
// dialect defines it and with no memory of explored states: the reference that the engine's
// results (match, piece log, stream position) are compared with on small inputs.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "language/re_parser.hpp"
#include "text/ed_stream.hpp"

namespace kiv::testing {

struct TReferenceResult {
  bool found = false;
  std::string error;      // "Index range error", or empty
  bool gaveUp = false;    // more work than the cap: no answer
  std::vector<int> pieces;  // 0..PieceCount when found
  CharIndex streamPos = -1;
};

class TReferenceMatcher {
 public:
  TReferenceMatcher(const TREParser& re, std::int64_t stepCap) : p_(re.Program.data()), cap_(stepCap) {}

  TReferenceResult Execute(TEdStream& s, bool forward) {
    TReferenceResult r;
    s_ = &s;
    steps_ = 0;
    try {
      r.found = Search(forward);
    } catch (const Refused& e) {
      if (e.gaveUp) {
        r.gaveUp = true;
      } else {
        r.error = "Index range error";
      }
      return r;
    }
    r.streamPos = s.Position;
    if (r.found) {
      for (int i = 0; i <= pieceCount_; ++i) r.pieces.push_back(pieces_[static_cast<std::size_t>(i)]);
    }
    return r;
  }

 private:
  struct Refused {
    bool gaveUp;
  };
  struct Snap {
    TLine* line;
    std::int32_t offset;
    CharIndex pos;
  };
  Snap Save() const { return {s_->Line, s_->LineOffset, s_->Position}; }
  void Restore(const Snap& a) {
    s_->Line = a.line;
    s_->LineOffset = a.offset;
    s_->Position = a.pos;
  }
  int NextOf(int at) const {
    const int offset = (p_[at + 1] << 8) | p_[at + 2];
    if (offset == 0) return 0;
    return p_[at] == opBack ? at - offset : at + offset;
  }
  void Record(CharIndex pos) {
    pieces_[static_cast<std::size_t>(pieceCount_)] = pos;
    if (pieceCount_ > kREMaxPieces - 2) throw Refused{false};
    ++pieceCount_;
  }
  void Step() {
    if (++steps_ > cap_) throw Refused{true};
  }

  bool Search(bool forward) {
    TEdStream& s = *s_;
    if (!forward && s.yyeof()) {
      if (s.Position == 0) return false;
      s.yyretard();
    }
    for (;;) {
      const Snap start = Save();
      pieces_.fill(-1);
      pieceCount_ = 0;
      group1Mark_ = -1;
      if (Match(1)) return true;
      Restore(start);
      if (forward) {
        if (s.yyeof()) return false;
        s.yyadvance();
      } else {
        if (s.Position == 0) return false;
        s.yyretard();
      }
    }
  }

  bool One(int operand) {
    TEdStream& s = *s_;
    if (s.yyeof()) return false;
    const Byte c = s.GetYYchar();
    switch (p_[operand]) {
      case opAny: return c != kCR;
      case opAnyOf: return p_[operand + 3 + c] != 0;
      case opAnyBut: return p_[operand + 3 + c] == 0;
      default: return p_[operand + 3] != 0 && c == p_[operand + 3];
    }
  }

  bool Match(int scan) {
    TEdStream& s = *s_;
    while (scan != 0) {
      Step();
      const Byte op = p_[scan];
      int next = NextOf(scan);
      switch (op) {
        case opEnd: {
          const auto at = static_cast<std::size_t>(pieceCount_);
          pieces_[at] = pieces_[at + 1] = pieces_[at + 2] = s.Position;
          return true;
        }
        case opLineStart:
          if (s.yyeof() || s.GetYYchar() != kCR) return false;
          s.yyadvance();
          break;
        case opLineEnd:
          if (s.yyeof() || s.GetYYchar() != kCR) return false;
          Record(s.Position);
          break;
        case opAny:
        case opAnyOf:
        case opAnyBut:
          if (!One(scan)) return false;
          Record(s.Position);
          s.yyadvance();
          break;
        case opExactly: {
          const Byte* text = p_ + scan + 3;
          if (*text == 0) return false;
          const CharIndex start = s.Position;
          for (; *text != 0; ++text) {
            if (s.yyeof() || s.GetYYchar() != *text) return false;
            s.yyadvance();
          }
          Record(start);
          break;
        }
        case opNothing:
        case opBack: break;
        case opBranch: {
          if (next == 0 || p_[next] != opBranch) {
            next = scan + 3;
            break;
          }
          const Snap at = Save();
          const int pieces = pieceCount_;
          const int mark = group1Mark_;
          do {
            if (Match(scan + 3)) return true;
            Restore(at);
            pieceCount_ = pieces;
            group1Mark_ = mark;
            scan = NextOf(scan);
          } while (scan != 0 && p_[scan] == opBranch);
          return false;
        }
        case opStar:
        case opPlus: {
          const int look = (next != 0 && p_[next] == opExactly) ? p_[next + 3] : -1;
          Record(s.Position);
          const int pieces = pieceCount_;
          const int mark = group1Mark_;
          const int minimum = op == opStar ? 0 : 1;
          int n = 0;
          while (One(scan + 3)) {
            s.yyadvance();
            ++n;
          }
          if (n < minimum) return false;
          Snap at = Save();
          for (;;) {
            Step();
            if (look < 0 || (!s.yyeof() && s.GetYYchar() == look)) {
              if (Match(next)) return true;
              pieceCount_ = pieces;
              group1Mark_ = mark;
              Restore(at);
            }
            if (--n < minimum) return false;
            s.yyretard();
            at = Save();
          }
        }
        case opSetCount:
        case opDecCount: {
          const Byte index = p_[scan + 3];
          const std::int32_t old = counters_[index];
          counters_[index] = op == opSetCount ? (p_[scan + 4] | (p_[scan + 5] << 8)) : old - 1;
          if (Match(next)) return true;
          counters_[index] = old;
          return false;
        }
        case opTestCount: next = counters_[p_[scan + 3]] != 0 ? scan + 6 : scan + 9; break;
        case opIfCount: next = counters_[p_[scan + 3]] > 0 ? next : next + 3; break;
        case opIfNoCount: next = counters_[p_[scan + 3]] <= 0 ? next : next + 3; break;
        default:
          if (op > opOpen && op <= opOpen + 9) {
            Record(s.Position);
            if (op == opOpen + 1) group1Mark_ = pieceCount_;
          } else if (op > opClose && op <= opClose + 9 && op == opClose + 1) {
            if (group1Mark_ >= 0 && group1Mark_ + 1 < pieceCount_) pieceCount_ = group1Mark_ + 1;
            group1Mark_ = -1;
          }
          break;
      }
      scan = next;
    }
    return false;
  }

  const Byte* p_;
  std::int64_t cap_;
  std::int64_t steps_ = 0;
  TEdStream* s_ = nullptr;
  std::array<int, kREMaxPieces + 2> pieces_{};
  std::array<std::int32_t, 256> counters_{};
  int pieceCount_ = 0;
  int group1Mark_ = -1;
};

}  // namespace kiv::testing
