// The sections of a language script about presentation and editing: the style table
// (%%Effects), what tokens do to the active states (%%States, %%Containers), and the key map,
// auto-replace list and code templates that editors using the highlighter get.
#include "language/kiv_parser.hpp"
#include "platform/char_case.hpp"
#include "platform/exceptions.hpp"
#include "platform/format.hpp"
#include "platform/string_table.hpp"
#include "settings/auto_replace.hpp"
#include "settings/code_templates.hpp"

namespace kiv {

// ---- %%Effects

void TKivParser::CompileEffectsSection() {
  for (;;) {
    if (Token == kivtkEFFECTS) {
      Fetch();
      continue;
    }
    if (!AtExpression()) return;
    const Byte index = static_cast<Byte>(ReadByteValue());
    TFormatEntry entry;
    entry.Style = ReadFontStyles();
    entry.Foreground = Expression();
    if (Token == kivtkSTAR) {
      entry.DefaultForeground = true;
      Fetch();
    }
    entry.Background = Expression();
    if (Token == kivtkSTAR) {
      entry.DefaultBackground = true;
      Fetch();
    }
    if (Token == kivtkSTRING && LowerCase(Reader->GetStrLiteral()) == "hotspot") {
      entry.ActiveSite = true;
      Fetch();
    }
    entry.InUse = 1;
    if (index != 0 && Settings().GetFormatEntry(index).InUse != 0) Error(SDuplicateEffect);
    Settings().SetFormatEntry(index, entry);
  }
}

// ---- %%States and %%Containers

void TKivParser::CompileStatesSection() {
  for (;;) {
    if (Token == kivtkSTATES) {
      Fetch();
      continue;
    }
    if (!AtExpression()) return;
    const Byte value = static_cast<Byte>(ReadByteValue());
    Byte ops = 0;
    if (Token == kivtkPUSH || Token == kivtkPOP) {
      ops = Token == kivtkPUSH ? kivsoPushBefore : kivsoPopBefore;
      Fetch();
    }
    TTokenStateRec& rec = StateRecordOf(value);
    ReadStateChanges(rec);
    if (Token == kivtkPUSH) {
      ops = kivsoPushAfter;
      Fetch();
    } else if (Token == kivtkPOP) {
      // Restoring after the change makes the change pointless: it is dropped.
      rec.EnterStates.Clear();
      rec.LeaveStates.Clear();
      rec.NoChange = 1;
      ops = kivsoPopAfter;
      Fetch();
    }
    rec.StackOps = ops;
    // Conditions on where the token may be read, and what it does to the captured delimiter.
    for (;;) {
      if (Token == kivtkAFTER || Token == kivtkNOTAFTER) {
        const bool after = Token == kivtkAFTER;
        Fetch();
        rec.AfterValues = ReadByteSet();
        rec.Conditions = static_cast<Byte>((rec.Conditions & ~(kivcoAfter | kivcoNotAfter)) |
                                           (after ? kivcoAfter : kivcoNotAfter));
      } else if (Token == kivtkATLINESTART) {
        rec.Conditions |= kivcoAtLineStart;
        Fetch();
      } else if (Token == kivtkFIRSTONLINE) {
        rec.Conditions |= kivcoFirstOnLine;
        Fetch();
      } else if (Token == kivtkCAPTURE) {
        rec.Effects = static_cast<Byte>((rec.Effects & ~kiveCaptureIndent) | kiveCapture);
        Fetch();
      } else if (Token == kivtkCAPTUREINDENT) {
        rec.Effects = static_cast<Byte>((rec.Effects & ~kiveCapture) | kiveCaptureIndent);
        Fetch();
      } else if (Token == kivtkRELEASE) {
        rec.Effects |= kiveRelease;
        Fetch();
      } else {
        break;
      }
    }
  }
}

void TKivParser::CompileContainersSection() {
  for (;;) {
    if (Token == kivtkCONTAINERS) {
      Fetch();
      continue;
    }
    if (!AtExpression()) return;
    const Byte value = static_cast<Byte>(ReadByteValue());
    TTokenStateRec& rec = StateRecordOf(value);
    ReadStateChanges(rec);
    rec.IsContainer = 1;
  }
}

// ---- %%Keys

void TKivParser::CompileKeysSection() {
  TKeyboardActionContoller& keys = Settings().KeyController();
  // The highlighter's map holds only what the script defines: the default map goes once, when
  // the first key section starts; further key sections add to the map.
  if (!keysCleared_) {
    keys.Clear();
    keysCleared_ = true;
  }
  for (;;) {
    if (Token == kivtkKEYS) {
      Fetch();
      continue;
    }
    if (!AtExpression()) return;
    const ActionCode code = Expression();
    // Negative codes would collide with the key map's "no action" value.
    if (code < 0) ErrorText(Format(LoadStr(SNegativeActionCode), code));
    if (Token == kivtkLPAREN) {
      Fetch();
      for (;;) {
        const TStroke modifiers = ReadModifiers();
        const auto first = static_cast<TStroke>(ReadKey() | modifiers);
        TStroke second = 0;
        if (Token == kivtkCOMMA) {
          Fetch();
          second = static_cast<TStroke>(ReadKey());
        }
        keys.DefineKeyAction(first, second, code);
        if (Token != kivtkBAR) break;
        Fetch();
      }
      Accept(kivtkRPAREN, SRParenExpected);
    }
    if (Token == kivtkSTRING) {
      const std::string name = Reader->GetStrLiteral();
      if (name.empty()) Error(SKeyNameBlank);
      CheckShortString(name);
      Fetch();
      keys.SetActionCodeName(code, name);
    }
  }
}

// ---- %%AutoReplace

void TKivParser::CompileAutoReplaceSection() {
  TAutoReplace& list = Settings().AutoReplace();
  // As with the key map, the list holds only what the script defines.
  if (!autoReplaceCleared_) {
    list.Clear();
    autoReplaceCleared_ = true;
  }
  for (;;) {
    if (Token == kivtkAUTOREPLACE) {
      Fetch();
    } else if (Token == kivtkSTRING) {
      const std::string word = Reader->GetStrLiteral();
      CheckShortString(word);
      FetchAccept(kivtkEQUAL, SEqualExpected);
      const std::string replacement = ReadString(true);
      list.AddEntry(word, replacement);
    } else if (Token == kivtkACTIONKEYS) {
      FetchAccept(kivtkEQUAL, SEqualExpected);
      Check(kivtkSTRING, SStringExpected);
      const std::string keys = Reader->LiteralText;
      CheckShortString(keys);
      try {
        list.SetActivateKeys(keys);
      } catch (const EKiv& e) {
        ErrorText(e.Message());  // a bad key specifier, reported at the literal
      }
      Fetch();
    } else {
      return;
    }
  }
}

// ---- %%Templates

void TKivParser::CompileTemplatesSection() {
  TCodeTemplates& templates = Settings().Templates();
  if (!templatesReset_) {
    templates.Reset();
    templatesReset_ = true;
  }
  for (;;) {
    if (Token == kivtkTEMPLATES) {
      Fetch();
    } else if (Token == kivtkSTRING) {
      const std::string name = Reader->GetStrLiteral();
      CheckShortString(name);
      Fetch();
      std::string description;
      if (Token == kivtkLPAREN) {
        Fetch();
        Check(kivtkSTRING, SStringExpected);
        description = Reader->GetStrLiteral();
        CheckShortString(description);
        Fetch();
        Accept(kivtkRPAREN, SRParenExpected);
      }
      Accept(kivtkEQUAL, SEqualExpected);
      const std::string body = ReadString(true);
      templates.AddMacro(name, description, false, body);
    } else if (Token == kivtkHOTKEY) {
      FetchAccept(kivtkEQUAL, SEqualExpected);
      Accept(kivtkLPAREN, SLParenExpected);
      const TStroke modifiers = ReadModifiers();
      const auto stroke = static_cast<TStroke>(ReadKey() | modifiers);
      Accept(kivtkRPAREN, SRParenExpected);
      templates.ActivationKey = stroke;
    } else {
      return;
    }
  }
}

}  // namespace kiv
