// The script language's vocabulary: the token codes the script reader hands to the compiler,
// the reserved words and punctuation behind them, and the macros every compilation starts with.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <span>

namespace kiv {

// Token codes returned by TKIV_Compiler::yylex. The compiler only ever receives kivtkEND,
// kivtkNUMBER, kivtkSTRING and the keyword tokens; kivtkIDENTIFIER and kivtkUNKNOWN are
// reported as errors by the reader itself, and kivtkNONE (a character passed over inside a
// skipped conditional branch) never leaves it.
enum TKIV_Token : std::int32_t {
  kivtkNONE = -1,
  kivtkEND = 0,
  kivtkNUMBER,
  kivtkSTRING,
  kivtkIDENTIFIER,
  kivtkUNKNOWN,

  // Section heads.
  kivtkLANGUAGE,
  kivtkWORDS,
  kivtkKWTABLES,
  kivtkHANDLERS,  // "%%handler" and "%%handlers"
  kivtkTOKENS,
  kivtkMAP,
  kivtkEFFECTS,
  kivtkSTATES,
  kivtkCONTAINERS,
  kivtkKEYS,
  kivtkAUTOREPLACE,
  kivtkTEMPLATES,

  // Entry names of the language section.
  kivtkNAME,
  kivtkCASE,
  kivtkOPTIONS,
  kivtkEXAMPLETEXT,
  kivtkEDITABLESTYLES,
  kivtkWORDWRAPCOLUMN,
  kivtkGUTTER,
  kivtkGUTTERCOLOR,
  kivtkMARGINCOLOR,
  kivtkMARGINWIDTH,
  kivtkANCHOR,
  kivtkSTARTSTATE,
  kivtkCONTEXTSTATES,
  kivtkBOUNDSTATES,
  kivtkINDENTSTEP,
  kivtkWRAPOVERRIDE,
  kivtkSELTEXTCOLOR,
  kivtkSELTEXTBACK,
  kivtkRIGHTMARGIN,
  kivtkFONTNAME,
  kivtkFONTSIZE,
  kivtkFONTCHARSET,
  kivtkTABCOLUMNS,
  kivtkTABDEFAULT,
  kivtkGUTTERFONTNAME,
  kivtkGUTTERFONTSIZE,
  kivtkGUTTERFONTCOLOR,
  kivtkGUTTERFONTSTYLE,

  // Clause words.
  kivtkINSTATE,
  kivtkMATCH,
  kivtkFORSTATE,
  kivtkENDSWITH,
  kivtkIS,
  kivtkPUSH,
  kivtkPOP,
  kivtkACTIONKEYS,
  kivtkHOTKEY,
  kivtkSHIFT,
  kivtkCTRL,
  kivtkALT,
  kivtkOR,

  // Conditions and effects of %%States entries, and the %%Language entry "transparent".
  kivtkTRANSPARENT,
  kivtkAFTER,
  kivtkNOTAFTER,
  kivtkATLINESTART,
  kivtkFIRSTONLINE,
  kivtkCAPTURE,
  kivtkCAPTUREINDENT,
  kivtkRELEASE,

  // Punctuation.
  kivtkEQUAL,     // =
  kivtkLPAREN,    // (
  kivtkRPAREN,    // )
  kivtkLBRACKET,  // [
  kivtkRBRACKET,  // ]
  kivtkCOMMA,     // ,
  kivtkPLUS,      // +
  kivtkMINUS,     // -
  kivtkQUESTION,  // ?
  kivtkBAR,       // |
  kivtkSTAR,      // *

  kivtkLAST = kivtkSTAR
};

struct TKivKeyword {
  const char* Word;  // as the language spells it; matched case-insensitively
  TKIV_Token Token;
};

struct TKivMacro {
  const char* Name;  // matched case-insensitively
  const char* Text;  // replacement text
};

// Every reserved word and punctuation mark of the script language.
std::span<const TKivKeyword> ScriptKeywords();
// The macros every compilation starts with: option bits, colours, action codes, key codes,
// character sets, built-in recogniser and handler numbers, and the version marker "ver200".
std::span<const TKivMacro> PredefinedMacros();
// The keyword's spelling for a keyword token ("%%handlers" for kivtkHANDLERS); for the other
// tokens a short description ("end of script", "number", "string", ...).
const char* TokenName(std::int32_t token);

}  // namespace kiv

#pragma GCC visibility pop
