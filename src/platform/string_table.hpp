// The one table of user-visible texts, keyed by the numbers the stored formats and dialogs use.
#pragma once

#include <string>

namespace kiv {

// Text of entry `id`; an empty string for a number the table does not hold.
const char* LoadStr(int id);
// True when the table holds `id`.
bool HasStr(int id);

// Entries referred to by name in the code.
enum StrId : int {
  SCharRangeError = 4107,
  SRecursiveMacro = 4121,
  SIncludeMissingTerminator = 4123,
  SIncludeOpenFailed = 4124,
  SIdentifier = 4125,
  SUnknown = 4126,
  SUnknownCharacter = 4127,
  SStoredParserVersion = 4129,
  SInvalidRegistryData = 4132,
  SInvalidStyleString = 4133,
  SMacroNameAfterIfdef = 4134,
  SIncludeNotEnclosed = 4135,
  SMacroNameExpected = 4136,
  SEqualExpected = 4160,
  SLParenExpected = 4161,
  SRParenExpected = 4162,
  SCommaExpected = 4163,
  SLBracketExpected = 4164,
  SRBracketExpected = 4165,
  SStringExpected = 4166,
  SScriptSyntaxError = 4167,
  SExpressionExpected = 4168,
  STooManyEditableStyles = 4169,
  SValueMustBeByte = 4170,
  SDuplicateWord = 4171,
  SSingleSpecifierExpected = 4172,
  SMaxFourSpecifiers = 4173,
  SDuplicateHandler = 4174,
  SAmbiguousStartSet = 4175,
  SRangeError = 4176,
  SContextStateRespecified = 4177,
  SBadFontStyle = 4178,
  SDuplicateEffect = 4179,
  SKeySpecRequired = 4180,
  SKeyNameBlank = 4181,
  SEndsWithExpected = 4182,
  SIsExpected = 4183,
  SStringTooLong = 4184,
  SNegativeActionCode = 4185,
  SBadBuiltInHandler = 4186,
  STooManyGroups = 4187,
  // ---- Script reader and compiler limits ----
  SExpressionTooDeep = 4188,
  // ---- end of script reader and compiler limits ----
  SCannotAllocBuffer = 4196,
  SStackUnderflow = 4201,
  SRENoErrors = 4246,
  SRENotFound = 4247,
  SREInvalidParameter = 4248,
  SRETooComplex = 4250,
  SRETooManySubExpressions = 4251,
  SREUnmatchedParenthesis = 4252,
  SREInvalidRepeat = 4253,
  SRENestedRepeat = 4254,
  SREInvalidRange = 4255,
  SREUnmatchedBracket = 4256,
  SREHexDigitExpected = 4258,
  SREUnexpectedEnd = 4259,
  SREQuoteExpected = 4260,
  SREIndexRangeError = 4261,
  SREInternalError = 4262,
  // ---- Search and replace ----
  SSearchString = 4263,
  SSearchNotFound = 4264,
  SReplaceConfirm = 4265,
  // Display names of the editor's commands: action code n has entry SActionNameFirst + n.
  SActionNameFirst = 4400,
};

}  // namespace kiv
