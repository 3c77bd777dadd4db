// Search and replace: plain text with the Boyer-Moore search over the search stream, regular
// expressions with the editor's TREParser; the find and replace dialogs of the dialog service;
// replacement one occurrence at a time with a confirmation, or all at once as one undo step.
#include <algorithm>
#include <cstring>
#include <new>

#include "editor/custom_kiv.hpp"
#include "editor/scope_guard.hpp"
#include "language/re_parser.hpp"
#include "platform/char_case.hpp"
#include "platform/exceptions.hpp"
#include "platform/format.hpp"
#include "platform/string_table.hpp"

namespace kiv {
namespace {

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// A character that is no hex digit gives -1, which callers test for; FormReplaceText uses the same
// -1 for the end of its input.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Shows the hourglass while a long operation runs, and the cursor that was there after it.
class THourglass {
 public:
  // The old cursor is read while the members are initialised, before the body sets the hourglass,
  // so old_ holds the cursor to put back.
  explicit THourglass(TWindowHost& host) : host_(host), old_(host.Cursor()) { host_.SetCursor(crHourGlass); }
  ~THourglass() {
    try {
      host_.SetCursor(old_);
    } catch (...) {
      // The cursor is cosmetic; what raised the operation's exception matters more.
    }
  }
  THourglass(const THourglass&) = delete;
  THourglass& operator=(const THourglass&) = delete;

 private:
  TWindowHost& host_;
  TCursor old_;
};

}  // namespace

// ---- Helpers ---------------------------------------------------------------------------------------

TEdStream& TCustomKiv::SearchStream(CharIndex index) {
  // One stream object is made at the first search and reused. Each call points it at a new place,
  // so a reference from an earlier call moves along with it.
  if (!searchStream_) searchStream_ = std::make_unique<TEdStream>(store_.get());
  TEdStream& s = *searchStream_;
  s.Store = store_.get();
  // The position just after the last character is allowed, so a search can start at the very end
  // of the text.
  index = std::clamp<CharIndex>(index, 0, store_->NumChars);
  if (store_->Buffer == nullptr) {
    s.UseBuffer(nullptr, 0, 0);
    return s;
  }
  // The stream is set by line: for index 12 on a line that starts at 10 it gets that line, offset
  // 2 and line start 10.
  const TLineInfo info = InfoFromIndex(index);
  s.UseBuffer(info.Line, index - info.LineStart, info.LineStart);
  return s;
}

// Deleting needs the complete type, which re_parser.hpp brings in here.
void TCustomKiv::TREParserDelete::operator()(TREParser* parser) const { delete parser; }

// The parser is made on first use and shared by finding, replacing and the section getters, so the
// sections they read belong to the latest search, whoever ran it.
TREParser& TCustomKiv::Regex() {
  if (!regex_) regex_.reset(new TREParser());
  return *regex_;
}

// Builds three lines: the message, the pattern and a caret. With errorPos 3 in "ab(c" three spaces
// come before the caret, which puts it under the "c".
void TCustomKiv::ShowPatternError(const std::string& pattern, const std::string& message, std::int32_t errorPos) {
  if (services_.Dialogs == nullptr) return;
  // The caret stands under the character the error was met at; never before the pattern, never
  // beyond its end.
  const auto column = std::clamp<std::int32_t>(errorPos, 0, static_cast<std::int32_t>(pattern.size()));
  services_.Dialogs->MessageDlg(message + "\n" + pattern + "\n" + std::string(static_cast<std::size_t>(column), ' ') + "^",
                                TMsgDlgType::mtError, mbOK);
}

// On false the error has already been shown here, so callers leave without a "not found" message
// of their own.
bool TCustomKiv::CompileSearchPattern(const std::string& pattern) {
  TREParser& re = Regex();
  if (re.Compile(pattern)) return true;
  ShowPatternError(pattern, LoadStr(re.ErrorId), re.ErrorPos);
  return false;
}

// Needs a compiled pattern and a prior SearchStream call, since it runs on searchStream_ as it
// stands. There are three outcomes: found, not found, and failed with the error already shown;
// callers must look at failed before they report that nothing was found.
bool TCustomKiv::ExecuteSearchPattern(const std::string& pattern, bool forward, bool& failed) {
  TREParser& re = Regex();
  failed = false;
  bool found = false;
  try {
    found = re.Execute(searchStream_.get(), forward);
  } catch (const Exception& e) {
    failed = true;
    ShowPatternError(pattern, e.Message(), re.ErrorPos);
    // Running out of memory during matching is reported as a pattern that is too complex, instead
    // of passing the exception on to the caller.
    return false;
  } catch (const std::bad_alloc&) {
    failed = true;
    ShowPatternError(pattern, LoadStr(SRETooComplex), re.ErrorPos);
    return false;
  }
  // A match of n sections has n + 1 boundaries: boundary 0 is its start and boundary n its end.
  // Without a match lastMatch_ keeps its earlier value.
  if (found) lastMatch_ = TChRange{re.PiecePos(0), re.PiecePos(re.PieceCount)};
  return found;
}

std::uint16_t TCustomKiv::DialogSearchFlags(const TFindDialog& dialog) const {
  const TFindOptions o = dialog.Options();
  std::uint16_t flags = 0;
  // Regular expression mode is taken from the control, as the dialog options read here do not
  // carry it. The direct bit is left out too, which is why FindNext adds it.
  if (RegexMode) flags |= kSearchRegex;
  if (o.MatchCase) flags |= kSearchMatchCase;
  if (!o.Down) flags |= kSearchBackward;
  if (o.WholeWord) flags |= kSearchWholeWord;
  return flags;
}

// ---- Finding ---------------------------------------------------------------------------------------

std::intptr_t TCustomKiv::DoFindText(std::uint16_t flags, const std::string& text) {
  SearchFlags = flags;
  RegexMode = (flags & kSearchRegex) != 0;
  // Without the direct bit the call just opens the dialog. The -1 then means that no search was
  // made, and FindText passes it on as false.
  if ((flags & kSearchDirect) == 0) {
    OpenSearchDialog(false, text);
    return -1;
  }
  const CharIndex length = store_->NumChars;
  if (length == 0 || store_->Buffer == nullptr) return -1;
  const TChRange sel = Normalise(selection_);
  const bool backward = (flags & kSearchBackward) != 0;
  // Nothing is left to search before a selection that starts at 0, or after one that reaches the
  // end of the text.
  if ((backward && sel.Start == 0) || (!backward && sel.End >= length)) return -1;
  SearchText = text;
  if (RegexMode) {
    if (!CompileSearchPattern(text)) return -1;
    // The memory is released on every way out, also by an exception. FindText, FindNext and
    // FindReplace read the section positions after this has run, so they depend on those positions
    // outliving the release.
    TScopeExit release([this] { regex_->ReleaseSearchMemory(); });
    // Backwards a match starts before the selection, forwards at its end or later, so that the
    // selected match is not found again.
    SearchStream(backward ? sel.Start - 1 : sel.End);
    bool failed = false;
    if (!ExecuteSearchPattern(text, !backward, failed)) return -1;
    // The regular expression branch selects its match here. The plain branch below just returns
    // the position, and FindNext and FindReplace select it themselves.
    SetSelection(lastMatch_.Start, lastMatch_.End);
    LastFound = lastMatch_.Start;
    return lastMatch_.Start;
  }
  // The plain search starts at the selection's start in both directions, so forwards a selected
  // match would be met again. FindNext avoids this by moving the selection on first.
  TEdStream& s = SearchStream(sel.Start);
  const CharIndex found = BMSearchStream(s, length - 1, text, (flags & kSearchWholeWord) != 0,
                                         (flags & kSearchMatchCase) != 0, backward, sel.Start, skipTable_, WordTests());
  // The limit given to the search is the last character's index, and a result beyond it means no
  // match: with 100 characters the limit is 99 and 100 or more is a miss.
  if (found >= length) return -1;
  lastMatch_ = TChRange{found, found + static_cast<CharIndex>(text.size())};
  return found;
}

// The find and the replace dialog are each created once and kept, so what is set inside the
// creation block is not reset when the dialog is opened again.
void TCustomKiv::OpenSearchDialog(bool replace, const std::string& text) {
  if (services_.Dialogs == nullptr) return;
  std::unique_ptr<TFindDialog>& dialog = replace ? replaceDialog_ : findDialog_;
  if (!dialog) {
    dialog = services_.Dialogs->CreateFindDialog(replace);
    if (!dialog) return;
    TFindOptions options = dialog->Options();
    options.MatchCase = (SearchFlags & kSearchMatchCase) != 0;
    dialog->SetOptions(options);
    // The handlers hold a plain pointer to this control, so a dialog must not call them after the
    // control is gone.
    dialog->OnFind = [this](TFindDialog& d) { DoFindMessage(d); };
    if (replace) dialog->OnReplace = [this](TFindDialog& d) { DoReplaceMessage(d); };
  }
  std::string findText = text;
  const TChRange sel = Normalise(selection_);
  // An empty search text is filled from the selection, but not in regular expression mode, where
  // characters of the selected text could be read as operators.
  if (findText.empty() && sel.Start != sel.End && !RegexMode) {
    try {
      findText = GetTextRange(sel.Start, sel.End);
    } catch (const std::bad_alloc&) {
      // A selection too large to copy just leaves the search field empty; the dialog still opens.
      findText.clear();
    }
  }
  dialog->SetFindText(findText);
  // No selection starts at -1, so the first find from the dialog does not step over the selection:
  // text that was copied from it is found at its own place first.
  LastFound = -1;
  // Only one of the two dialogs is kept on screen, so the other is closed before this one shows.
  const std::unique_ptr<TFindDialog>& other = replace ? findDialog_ : replaceDialog_;
  if (other && other->Showing()) other->Close();
  HideSelection = false;
  dialog->Show();
}

void TCustomKiv::DoReplaceText(std::uint16_t flags) {
  SearchFlags = flags;
  // RegexMode has to be set before the dialog opens, because OpenSearchDialog reads it to decide
  // whether the selection may become the search text.
  RegexMode = (flags & kSearchRegex) != 0;
  OpenSearchDialog(true, std::string());
}

// Runs one search for the dialog, selects the match and reports a miss. Each way out calls
// DoChange, also when the pattern does not compile.
void TCustomKiv::DoFindMessage(TFindDialog& dialog) {
  SearchText = dialog.FindText();
  SearchFlags = DialogSearchFlags(dialog);
  const TFindOptions o = dialog.Options();
  const bool up = !o.Down;
  const CharIndex length = store_->NumChars;
  const TChRange sel = Normalise(selection_);
  if (SearchText.empty() || (up && sel.Start == 0) || (!up && sel.End >= length)) {
    DoFindNotFound(SearchText);
    DoChange();
    return;
  }
  // Downwards, the previous match (the selection) is stepped over; upwards no match that starts
  // at or after the selection's start is looked at anyway.
  CharIndex start = sel.Start;
  CharIndex end = sel.End;
  // With LastFound 5 and a selection of 5 to 8, start becomes 6 and end stays 8: a plain search
  // goes on at 6 and can meet an overlapping match, a regular expression goes on at 8. For an
  // empty selection at 5 both become 6.
  if (!up && start == LastFound) {
    ++start;
    end = std::max(end, start);
  }
  if (RegexMode) {
    if (!CompileSearchPattern(SearchText)) {
      DoChange();
      return;
    }
    TScopeExit release([this] { regex_->ReleaseSearchMemory(); });
    // A match that takes no characters selects nothing: the search goes on past it.
    CharIndex from = up ? start - 1 : end;
    bool found = false;
    bool failed = false;
    for (;;) {
      SearchStream(from);
      if (!ExecuteSearchPattern(SearchText, !up, failed)) break;
      if (lastMatch_.End > lastMatch_.Start) {
        found = true;
        break;
      }
      // An empty match at 4 makes the search go on from 5 downwards or from 3 upwards. Without
      // this step the same empty match would be found again and the loop would not end.
      from = up ? lastMatch_.Start - 1 : lastMatch_.Start + 1;
      if (from < 0 || from > length) break;
    }
    if (found) {
      SetSelection(lastMatch_.Start, lastMatch_.End);
      // Remembering the start lets the next find downwards recognise this selection as its own
      // match and step over it.
      LastFound = lastMatch_.Start;
    } else if (!failed) {
      DoFindNotFound(SearchText);
    }
    DoChange();
    return;
  }
  TEdStream& s = SearchStream(start);
  const CharIndex found =
      BMSearchStream(s, length - 1, SearchText, o.WholeWord, o.MatchCase, up, start, skipTable_, WordTests());
  if (found < length) {
    lastMatch_ = TChRange{found, found + static_cast<CharIndex>(SearchText.size())};
    SetSelection(lastMatch_.Start, lastMatch_.End);
    LastFound = found;
  } else {
    DoFindNotFound(SearchText);
  }
  DoChange();
}

// The position is written only on success. SearchText is stored before the search, so a later
// FindNext uses this text even if nothing was found now.
bool TCustomKiv::FindText(const std::string& text, CharIndex& position, std::uint16_t flags) {
  SearchText = text;
  const std::intptr_t found = DoFindText(flags, text);
  if (found < 0) return false;
  position = (flags & kSearchRegex) != 0 ? GetFindRESection(0) : static_cast<CharIndex>(found);
  return true;
}

bool TCustomKiv::FindNext(CharIndex& position) {
  if (SearchText.empty()) return false;
  // Always a direct search: after a dialog search the flags lack the direct bit.
  const std::uint16_t flags = static_cast<std::uint16_t>(SearchFlags | kSearchDirect);
  // Kept as it was, not normalised, so that a failed search can restore the selection with its
  // original direction.
  const TChRange before = selection_;
  const TChRange sel = Normalise(selection_);
  bool collapsed = false;
  if ((flags & kSearchBackward) == 0) {
    // The selection that is the last match is not found again: the search starts one character
    // into it (also after a regular expression's empty match at the caret).
    const bool isMatch = sel.End - sel.Start == static_cast<CharIndex>(SearchText.size()) &&
                         SameText(GetTextRange(sel.Start, sel.End), SearchText);
    const bool emptyMatch = (flags & kSearchRegex) != 0 && sel.Start == sel.End && lastMatch_ == sel;
    if ((isMatch || emptyMatch) && sel.Start < store_->NumChars) {
      // A match selected at 10 to 13 becomes a caret at 11, from where both the plain and the
      // regular expression search go on. An overlapping match that starts at 11 can therefore be
      // found.
      TKivSelPair pair{sel.Start + 1, sel.Start + 1};
      Int_Perform(KM_SELECTION, kmSet | kmQuiet, reinterpret_cast<std::intptr_t>(&pair));
      collapsed = true;
    }
  }
  const std::intptr_t found = Int_Perform(KM_FINDTEXT, flags, reinterpret_cast<std::intptr_t>(SearchText.c_str()));
  if (found < 0) {
    // The caret was moved only to place the search, so a miss puts the user's selection back
    // before it is reported.
    if (collapsed) {
      TKivSelPair pair{before.Start, before.End};
      Int_Perform(KM_SELECTION, kmSet | kmQuiet, reinterpret_cast<std::intptr_t>(&pair));
    }
    DoFindNotFound(SearchText);
    return false;
  }
  position = static_cast<CharIndex>(found);
  if ((flags & kSearchRegex) != 0) {
    // The length of the search text says nothing about the length of a regular expression's match,
    // so both ends come from the sections.
    SetSelection(GetFindRESection(0), GetFindRESection(GetFindRESectionCount()));
  } else {
    SetSelection(position, position + static_cast<CharIndex>(SearchText.size()));
  }
  return true;
}

bool TCustomKiv::FindReplace(const std::string& findText, const std::string& replaceText, CharIndex& position,
                             std::string& replacement, std::uint16_t flags) {
  // The direct bit is forced, so no dialog opens. The text itself is not changed: the match is
  // selected and its replacement handed back to the caller.
  if (!FindText(findText, position, static_cast<std::uint16_t>(flags | kSearchDirect))) return false;
  CharIndex end = 0;
  if ((flags & kSearchRegex) != 0) {
    end = GetFindRESection(GetFindRESectionCount());
    // The sections are positions in the current text, so the replacement has to be formed before
    // any edit moves them.
    replacement = FormReplaceText(replaceText);
  } else {
    end = position + static_cast<CharIndex>(findText.size());
    replacement = replaceText;
  }
  SetSelection(position, end);
  return true;
}

std::int32_t TCustomKiv::GetFindRESectionCount() const { return regex_ ? regex_->PieceCount : 0; }

// Gives boundaries, not texts: section k lies between boundaries k - 1 and k. A number out of
// range is brought to the nearest boundary, and -1 means that no parser exists yet.
CharIndex TCustomKiv::GetFindRESection(std::int32_t n) const {
  if (!regex_) return -1;
  return regex_->PiecePos(std::clamp<std::int32_t>(n, 0, regex_->PieceCount));
}

void TCustomKiv::DoFindNotFound(const std::string& text) {
  // A handler takes the place of the message box; the two are not shown together.
  if (OnSearchFail) {
    OnSearchFail(*this, text);
    return;
  }
  if (services_.Dialogs == nullptr) return;
  services_.Dialogs->MessageDlg(std::string(LoadStr(SSearchString)) + " \"" + text + "\" " + LoadStr(SSearchNotFound),
                                TMsgDlgType::mtInformation, mbOK);
}

void TCustomKiv::TokenTextAtPos(CharIndex index, CharIndex& start, std::string& text) {
  // These are the results when there is no token: an index outside the text, a position on the
  // line end or a line without styles.
  start = index;
  text.clear();
  if (store_->Buffer == nullptr || index < 0 || index >= store_->NumChars) return;
  const TLineInfo info = InfoFromIndex(index);
  const TLine* line = info.Line;
  const Byte* styles = line->Styles();
  // The line end is no part of a token's text.
  const std::int32_t textLength = line->EndsWithCR() ? line->Length - 1 : line->Length;
  const std::int32_t offset = index - info.LineStart;
  if (styles == nullptr || offset < 0 || offset >= textLength) return;
  const Byte style = styles[offset];
  // A token is the run of characters that share one style. For styles 1 1 2 2 2 1 and offset 3,
  // first goes back to 2 and last on to 5, which gives three characters. The text is counted from
  // the start of the run and cut at kMaxTokenText.
  std::int32_t first = offset;
  while (first > 0 && styles[first - 1] == style) --first;
  std::int32_t last = offset + 1;
  while (last < textLength && styles[last] == style && last - first < kMaxTokenText) ++last;
  start = info.LineStart + first;
  text.assign(reinterpret_cast<const char*>(line->Text()) + first,
              static_cast<std::size_t>(std::min(last - first, kMaxTokenText)));
}

// ---- Replacing -------------------------------------------------------------------------------------

std::string TCustomKiv::FormReplaceText(const std::string& pattern) {
  // Expands "%n" to the n-th section of the last match and the backslash escapes to characters. It
  // reads the parser's positions and the current text, so it must run before the match is replaced
  // or another search is made.
  std::string out;
  const std::size_t n = pattern.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = pattern[i];
    if (c == '%') {
      if (i + 1 >= n) {
        out += '%';
        break;
      }
      const char d = pattern[i + 1];
      if (IsDecimal(d)) {
        // All the digits are taken; a number too large for a section gives nothing.
        int value = 0;
        std::size_t j = i + 1;
        // "%12" means section 12, not section 1 followed by a "2". The cap at 1000 keeps a long
        // row of digits from overflowing, and is still above the largest section accepted below.
        for (; j < n && IsDecimal(pattern[j]); ++j) value = std::min(value * 10 + (pattern[j] - '0'), 1000);
        // Section 1 lies between boundaries 0 and 1, hence the value - 1. "%0" and sections the
        // match does not have add nothing.
        if (value >= 1 && value <= 255 && regex_ && value <= regex_->PieceCount) {
          out += GetTextRange(regex_->PiecePos(value - 1), regex_->PiecePos(value));
        }
        i = j;
        continue;
      }
      out += d;  // "%%" and "%" before anything else
      i += 2;
      continue;
    }
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 >= n) {
      out += '\\';
      break;
    }
    const char d = pattern[i + 1];
    if (IsOctal(d)) {
      int value = 0;
      std::size_t j = i + 1;
      // At most three octal digits are taken: "\101" is 64 + 0 + 1 = 65, the letter A, and a
      // fourth digit is ordinary text. "\400" would be 256, which does not fit a character.
      for (int digits = 0; digits < 3 && j < n && IsOctal(pattern[j]); ++digits, ++j) value = value * 8 + (pattern[j] - '0');
      if (value >= 256) return out;  // no character has that code: the replacement ends here
      out += static_cast<char>(value);
      i = j;
      continue;
    }
    // Both characters are passed before the switch, so the hex case finds its first digit at i.
    i += 2;
    switch (d) {
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += static_cast<char>(kCR); break;  // the store's line break
      case 'r': out += static_cast<char>(kLF); break;
      case 's': out += ' '; break;
      case 't': out += '\t'; break;
      case 'x': {
        const int high = i < n ? HexDigit(pattern[i]) : -1;
        // An "\x" without a hex digit ends the replacement with what has been built so far.
        if (high < 0) return out;
        int value = high;
        ++i;
        const int low = i < n ? HexDigit(pattern[i]) : -1;
        // The second digit is optional: "\x41" gives 4 * 16 + 1 = 65, while "\x4g" gives 4 and
        // leaves the "g" as text.
        if (low >= 0) {
          value = value * 16 + low;
          ++i;
        }
        out += static_cast<char>(value);
        break;
      }
      default: out += d; break;
    }
  }
  return out;
}

// Expects positions in the unchanged text. The matches are put in rising order, overlaps are
// dropped and the rest replaced as one undo step. A non-null common text serves all matches;
// otherwise each brings its own.
std::int32_t TCustomKiv::ApplyReplacements(std::vector<TReplacement>& matches, const std::string* common,
                                           TChRange before) {
  const auto byStart = [](const TReplacement& a, const TReplacement& b) { return a.Start < b.Start; };
  if (!std::is_sorted(matches.begin(), matches.end(), byStart)) std::stable_sort(matches.begin(), matches.end(), byStart);
  // Matches collected searching backwards may overlap: the first of two overlapping ones stays.
  CharIndex keptEnd = -1;
  // keptEnd is captured by reference because the algorithm may copy the predicate. Of matches at 4
  // to 7 and 6 to 9 the second is dropped, while one that starts at 7 stays.
  auto kept = std::remove_if(matches.begin(), matches.end(), [&keptEnd](const TReplacement& m) {
    if (m.Start < keptEnd) return true;
    keptEnd = m.Start + m.Length;
    return false;
  });
  matches.erase(kept, matches.end());
  if (matches.empty()) return 0;
  TKivSelPair pair{before.Start, before.End};
  Int_Perform(KM_SELECTION, kmSet | kmQuiet, reinterpret_cast<std::intptr_t>(&pair));
  CharIndex lastStart = -1;
  {
    UndoTransBegin(kTransReplace);
    // The undo step is closed at the end of the block even if a replacement throws, so later edits
    // do not fall into it.
    TScopeExit close([this] { UndoTransEnd(kTransReplace); });
    // Each replacement moves the later matches by the length it added (the inserted text's line
    // ends may be normalised, so the change of the text's length is what counts).
    CharIndex shift = 0;
    for (const TReplacement& m : matches) {
      const CharIndex start = m.Start + shift;
      selection_ = TChRange{start, start + m.Length};
      caretPastEOL_ = false;
      const CharIndex lengthBefore = store_->NumChars;
      DoReplaceSel(common != nullptr ? *common : m.Text);
      // Replacing "ab" with "xyz" at 0 makes shift 1, so a match collected at 5 is replaced at 6.
      // Shorter replacements make shift negative in the same way.
      shift += store_->NumChars - lengthBefore;
      lastStart = start;
    }
    SetSelStart(lastStart);
  }
  return static_cast<std::int32_t>(matches.size());
}

std::int32_t TCustomKiv::DoReplaceAll(CharIndex start, CharIndex limit, TEdStream& stream, bool wholeWord,
                                      bool matchCase, const std::string& replaceText, const std::string& findText) {
  // An empty text has length 0, so from would not move past a match and the loop below would not
  // end.
  if (findText.empty()) return 0;
  THourglass hourglass(Host());
  const TChRange before = selection_;
  std::vector<TReplacement> matches;
  const auto n = static_cast<CharIndex>(findText.size());
  for (CharIndex from = start;;) {
    // The search runs forwards even for an upward request; callers express the direction through
    // start and limit. All matches are collected before the first edit, so the stream reads
    // unchanged text.
    const CharIndex m = BMSearchStream(stream, limit, findText, wholeWord, matchCase, false, from, skipTable_, WordTests());
    if (m > limit) break;
    matches.push_back(TReplacement{m, n, std::string()});
    // Going on after the whole match keeps matches apart: "aa" in "aaaa" is found at 0 and 2, not
    // at 1.
    from = m + n;
  }
  return ApplyReplacements(matches, &replaceText, before);
}

// The caller must have compiled the pattern and set LastFound to the place the search starts from.
// Unlike DoReplaceAll, this reports a miss itself.
std::int32_t TCustomKiv::RegexReplaceAll(const std::string& pattern, const std::string& replacePattern,
                                         bool forward) {
  THourglass hourglass(Host());
  TREParser& re = Regex();
  TScopeExit release([&re] { re.ReleaseSearchMemory(); });
  const TChRange before = selection_;
  std::vector<TReplacement> matches;
  if (forward || LastFound > 0) {
    TEdStream& s = SearchStream(forward ? LastFound : LastFound - 1);
    for (;;) {
      bool found = false;
      try {
        found = re.Execute(&s, forward);
      } catch (const Exception& e) {
        ShowPatternError(pattern, e.Message(), re.ErrorPos);
        // The matches collected so far are given up, and as nothing has been replaced yet the text
        // stays as it was.
        return 0;
      }
      if (!found) break;
      const CharIndex start = re.PiecePos(0);
      const CharIndex end = re.PiecePos(re.PieceCount);
      if (end <= start) break;  // an empty match ends the collection
      lastMatch_ = TChRange{start, end};
      // The replacement is formed now, while the parser still holds this match's sections; the
      // next Execute replaces them.
      matches.push_back(TReplacement{start, end - start, FormReplaceText(replacePattern)});
      // Forwards the stream stands at the match's end; backwards the next match starts before it.
      if (!forward) {
        if (start == 0) break;
        s.SetYYpos(start - 1);
      }
    }
  }
  if (matches.empty()) {
    DoFindNotFound(pattern);
    return 0;
  }
  return ApplyReplacements(matches, nullptr, before);
}

std::int32_t TCustomKiv::ReplaceAll(const std::string& findText, const std::string& replaceText,
                                    std::uint16_t flags) {
  const bool up = (flags & kSearchBackward) != 0;
  const TChRange sel = Normalise(selection_);
  if ((flags & kSearchRegex) != 0) {
    if (!CompileSearchPattern(findText)) return 0;
    // Upwards the search starts at sel.End - 1 and downwards at sel.Start, so a selected match is
    // itself among those replaced.
    LastFound = up ? sel.End : sel.Start;
    return RegexReplaceAll(findText, replaceText, !up);
  }
  const bool wholeWord = (flags & kSearchWholeWord) != 0;
  const bool matchCase = (flags & kSearchMatchCase) != 0;
  if (up) {
    if (sel.End == 0) return 0;
    // Upwards covers the text from 0 to the selection's end, still scanned forwards. The test
    // above keeps the limit from becoming -1.
    return DoReplaceAll(0, sel.End - 1, SearchStream(0), wholeWord, matchCase, replaceText, findText);
  }
  return DoReplaceAll(sel.Start, store_->NumChars - 1, SearchStream(sel.Start), wholeWord, matchCase, replaceText,
                      findText);
}

TModalResult TCustomKiv::ConfirmReplace(const TFindDialog& dialog, const std::string& findText,
                                        const std::string& replacement) {
  // With nobody to ask, the answer is Cancel, which ends the replace steps without a change.
  if (services_.Dialogs == nullptr) return mrCancel;
  const TPoint at = dialog.Position();
  TMessageBoxRequest request;
  request.Text = Format(LoadStr(SReplaceConfirm), findText.c_str(), replacement.c_str());
  request.Type = TMsgDlgType::mtConfirmation;
  request.Buttons = mbYes | mbNo | mbCancel | mbAll;
  request.Position = TPoint{at.X - 10, at.Y - 10};
  return services_.Dialogs->MessageBox(request);
}

void TCustomKiv::DoReplaceMessage(TFindDialog& dialog) {
  // A request while a confirmation box of an earlier one is up waits for it to finish.
  if (replacing_) return;
  SearchText = dialog.FindText();
  SearchFlags = DialogSearchFlags(dialog);
  const TFindOptions o = dialog.Options();
  // A find request is served first. If the dialog asks for a replacement as well, it goes on from
  // the selection that the find has left.
  if (o.FindNext) DoFindMessage(dialog);
  if (!o.Replace && !o.ReplaceAll) return;
  if (ReadOnly || SearchText.empty()) {
    Host().Beep();
    return;
  }
  // The replacing starts at the selection, so that a match the user has just found (and sees
  // selected) is the first one replaced.
  const TChRange sel = Normalise(selection_);
  LastFound = o.Down ? sel.Start : sel.End;
  ReplaceSteps(dialog, !o.ReplaceAll);
  DoChange();
}

// The replace steps: while confirming, each step finds the next match from LastFound, selects it
// and asks; a step without confirming replaces all that are left. LastFound is where the next
// step searches from: after the match (or its replacement) downwards, at its start upwards.
void TCustomKiv::ReplaceSteps(TFindDialog& dialog, bool confirm) {
  replacing_ = true;
  // Runs on every return and on an exception. If replacing_ stayed true, DoReplaceMessage would
  // ignore all later requests.
  TScopeExit done([this] {
    replacing_ = false;
    if (regex_) regex_->ReleaseSearchMemory();
  });
  // The texts and options are copied once, so changes made in the dialog while a confirmation box
  // is up do not affect the running steps.
  const std::string findText = dialog.FindText();
  const std::string replacePattern = dialog.ReplaceText();
  const TFindOptions o = dialog.Options();
  const bool up = !o.Down;
  for (;;) {
    // Read anew in each step, since a replacement may have changed the length of the text.
    const CharIndex length = store_->NumChars;
    TChRange match{};
    std::string replacement;
    if (RegexMode) {
      if (!confirm) {
        if (Regex().Compile(findText)) {
          RegexReplaceAll(findText, replacePattern, !up);
        } else {
          Host().Beep();
        }
        return;
      }
      if (!CompileSearchPattern(findText)) return;
      bool found = false;
      // Upwards from 0 nothing is left, and LastFound - 1 would be negative; this counts as not
      // found.
      if (!up || LastFound > 0) {
        SearchStream(up ? LastFound - 1 : LastFound);
        bool failed = false;
        found = ExecuteSearchPattern(findText, !up, failed);
        if (failed) return;  // the error box was shown
      }
      if (!found) {
        DoFindNotFound(findText);
        return;
      }
      match = lastMatch_;
      SetSelection(match.Start, match.End);
      replacement = FormReplaceText(replacePattern);
    } else {
      if (!confirm) {
        if (up) {
          if (LastFound > 0)
            DoReplaceAll(0, LastFound - 1, SearchStream(0), o.WholeWord, o.MatchCase, replacePattern, findText);
        } else {
          DoReplaceAll(LastFound, length - 1, SearchStream(LastFound), o.WholeWord, o.MatchCase, replacePattern,
                       findText);
        }
        return;
      }
      TEdStream& s = SearchStream(LastFound);
      const CharIndex found =
          BMSearchStream(s, length - 1, findText, o.WholeWord, o.MatchCase, up, LastFound, skipTable_, WordTests());
      if (found >= length) {
        DoFindNotFound(findText);
        return;
      }
      match = TChRange{found, found + static_cast<CharIndex>(findText.size())};
      lastMatch_ = match;
      SetSelection(match.Start, match.End);
      replacement = replacePattern;
    }
    const TModalResult answer = ConfirmReplace(dialog, findText, replacement);
    if (answer != mrYes && answer != mrAll && answer != mrNo) return;  // Cancel, or the box closed
    CharIndex next = up ? match.Start : match.End;
    if (answer == mrYes || answer == mrAll) {
      // KM_REPLACESEL works on the selection, so the match is selected again after the
      // confirmation box has been up.
      SetSelection(match.Start, match.End);
      Int_Perform(KM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>(replacement.c_str()));
      // Going on after the inserted text keeps it from being searched: replacing "a" with "aa"
      // would otherwise find new matches without end. Upwards the match's start serves, as the
      // text before it has not moved.
      if (!up) next = Normalise(selection_).End;
      // "All" replaces the match just shown like "Yes" does, then the next pass replaces the
      // remaining ones without asking and returns.
      if (answer == mrAll) confirm = false;
    }
    // After a match that took no characters the next step starts one character on, so that the
    // same place is not offered again.
    if (!up && match.End == match.Start) ++next;
    if (!up && next > store_->NumChars) {
      // Once "All" was chosen, reaching the end is the normal finish and is not reported as a
      // miss.
      if (confirm) DoFindNotFound(findText);
      return;
    }
    LastFound = next;
  }
}

}  // namespace kiv
