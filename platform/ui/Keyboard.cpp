/*
 * Converts between virtual-key codes, their display names, Qt key codes and modifier flags, and
 * packs a key plus Shift, Ctrl and Alt into a TShortCut. KeyName and KeyFromName search the name
 * tables linearly. VirtualKeyFromQt and QtKeyFromVirtualKey both search QtKeys, so the first entry
 * listed for a virtual key decides which Qt key it maps back to. Shortcut text is written as
 * modifier prefixes followed by the key name, and it is parsed by stripping those prefixes.
 * ShortCutToKeySequence chains these conversions to hand a shortcut to Qt.
 */
#include "Keyboard.h"

namespace {

// Pairs a virtual-key code with its display name; the same tables serve lookups in both
// directions.
struct TKeyName {
  Word Key;
  const char* Name;
};

// Names of the keys that are not a single printable character.
const TKeyName KeyNames[] = {
    {VK_BACK, "BkSp"},     {VK_TAB, "Tab"},     {VK_ESCAPE, "Esc"},    {VK_RETURN, "Enter"},
    {VK_SPACE, "Space"},   {VK_PRIOR, "PgUp"},  {VK_NEXT, "PgDn"},     {VK_END, "End"},
    {VK_HOME, "Home"},     {VK_LEFT, "Left"},   {VK_UP, "Up"},         {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},     {VK_INSERT, "Ins"},  {VK_DELETE, "Del"},    {VK_PAUSE, "Pause"},
    {VK_MULTIPLY, "Num *"}, {VK_ADD, "Num +"},  {VK_SUBTRACT, "Num -"}, {VK_DECIMAL, "Num ."},
    {VK_DIVIDE, "Num /"},
};

// Punctuation keys of a US layout and their characters.
const TKeyName OemKeys[] = {
    {VK_OEM_1, ";"}, {VK_OEM_PLUS, "="}, {VK_OEM_COMMA, ","}, {VK_OEM_MINUS, "-"},
    {VK_OEM_PERIOD, "."}, {VK_OEM_2, "/"}, {VK_OEM_3, "`"}, {VK_OEM_4, "["},
    {VK_OEM_5, "\\"}, {VK_OEM_6, "]"}, {VK_OEM_7, "'"},
};

// Digits and capital letters are their own virtual-key codes, so the code is returned as that
// character. F keys and numpad digits are computed from offsets, e.g. VK_F1 + 4 gives "F5". A key
// that no table knows gives an empty string, which ShortCutToText treats as having no text.
String KeyName(Word Key) {
  if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')) return String(QChar(Key));
  if (Key >= VK_F1 && Key <= VK_F24) return QStringLiteral("F%1").arg(Key - VK_F1 + 1);
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9) return QStringLiteral("Num %1").arg(Key - VK_NUMPAD0);
  for (const TKeyName& K : KeyNames)
    if (K.Key == Key) return QString::fromLatin1(K.Name);
  for (const TKeyName& K : OemKeys)
    if (K.Key == Key) return QString::fromLatin1(K.Name);
  return String();
}

// Reverses KeyName and returns 0 when nothing matches. A single digit or letter is accepted in
// either case ("a" gives 'A'). Names from KeyNames and the F and Num names compare without regard
// to case, but punctuation from OemKeys must match exactly.
Word KeyFromName(const String& Name) {
  if (Name.isEmpty()) return 0;
  if (Name.size() == 1) {
    QChar C = Name.at(0).toUpper();
    if ((C >= u'0' && C <= u'9') || (C >= u'A' && C <= u'Z')) return C.unicode();
  }
  for (const TKeyName& K : KeyNames)
    if (Name.compare(QLatin1String(K.Name), Qt::CaseInsensitive) == 0) return K.Key;
  for (const TKeyName& K : OemKeys)
    if (Name == QLatin1String(K.Name)) return K.Key;
  // Tries "F1" through "F24" in turn, so "f12" yields VK_F1 + 11.
  for (int I = 1; I <= 24; ++I)
    if (Name.compare(QStringLiteral("F%1").arg(I), Qt::CaseInsensitive) == 0) return Word(VK_F1 + I - 1);
  for (int I = 0; I <= 9; ++I)
    if (Name.compare(QStringLiteral("Num %1").arg(I), Qt::CaseInsensitive) == 0) return Word(VK_NUMPAD0 + I);
  return 0;
}

// Maps a Qt key to a virtual key. Several Qt keys can share one virtual key, such as the shifted
// and unshifted symbols of one key, or Return and Enter.
struct TQtKey {
  int Qt;
  Word Vk;
};

// Entry order matters for the reverse lookup: QtKeyFromVirtualKey returns the first Qt key listed
// for a virtual key, so VK_OEM_1 gives Qt::Key_Semicolon, never Qt::Key_Colon.
const TQtKey QtKeys[] = {
    {Qt::Key_Backspace, VK_BACK},   {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},    {Qt::Key_Enter, VK_RETURN},    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},      {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},          {Qt::Key_Home, VK_HOME},       {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},            {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},    {Qt::Key_Delete, VK_DELETE},   {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_Shift, VK_SHIFT},      {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Print, VK_SNAPSHOT},   {Qt::Key_Menu, VK_APPS},       {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Help, VK_HELP},        {Qt::Key_Semicolon, VK_OEM_1}, {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},   {Qt::Key_Plus, VK_OEM_PLUS},   {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},   {Qt::Key_Minus, VK_OEM_MINUS}, {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD}, {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},   {Qt::Key_QuoteLeft, VK_OEM_3}, {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4}, {Qt::Key_BraceLeft, VK_OEM_4}, {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},        {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7}, {Qt::Key_QuoteDbl, VK_OEM_7},
};

}  // namespace

// Only a key whose code fits in the low byte can be packed; a code with any high-byte bit set
// gives scNone. The modifier bits are ORed in above the key byte.
TShortCut ShortCut(Word Key, TShiftState Shift) {
  if (Key & 0xFF00) return scNone;
  TShortCut Result = Key;
  if (Shift.Contains(ssShift)) Result |= scShift;
  if (Shift.Contains(ssCtrl)) Result |= scCtrl;
  if (Shift.Contains(ssAlt)) Result |= scAlt;
  return Result;
}

// Reverses ShortCut. The key is the low byte, and Shift is rebuilt from empty, so any flags it
// held on entry are dropped.
void ShortCutToKey(TShortCut Value, Word& Key, TShiftState& Shift) {
  Key = Value & 0xFF;
  Shift = TShiftState();
  if (Value & scShift) Shift.Include(ssShift);
  if (Value & scCtrl) Shift.Include(ssCtrl);
  if (Value & scAlt) Shift.Include(ssAlt);
}

// Returns empty whenever the key byte has no name, even if modifiers are set. Modifiers are always
// written in the order Shift, Ctrl, Alt, so Ctrl and Shift with 'S' give "Shift+Ctrl+S".
String ShortCutToText(TShortCut Value) {
  String Name = KeyName(Value & 0xFF);
  if (Name.isEmpty()) return String();
  String Result;
  if (Value & scShift) Result += QStringLiteral("Shift+");
  if (Value & scCtrl) Result += QStringLiteral("Ctrl+");
  if (Value & scAlt) Result += QStringLiteral("Alt+");
  return Result + Name;
}

// Trims the text and strips modifier prefixes, in any order and any case, until none is left;
// KeyFromName then reads the rest. An unknown key gives scNone and discards the modifiers.
TShortCut TextToShortCut(const String& Text) {
  String Rest = Text.trimmed();
  TShortCut Mods = 0;
  for (;;) {
    struct { const char* Prefix; TShortCut Bit; } const Prefixes[] = {
        {"Shift+", scShift}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}};
    // Each pass tests Shift, Ctrl and Alt against what remains, and the loop repeats until a pass
    // finds nothing. For "Alt+Ctrl+X", the first pass strips only "Alt+" and the second strips
    // "Ctrl+".
    bool Found = false;
    for (const auto& P : Prefixes) {
      QLatin1String Prefix(P.Prefix);
      // A lone "+" after the modifiers is the key itself ("Ctrl++").
      if (Rest.size() > Prefix.size() && Rest.startsWith(Prefix, Qt::CaseInsensitive)) {
        Mods |= P.Bit;
        Rest = Rest.mid(Prefix.size());
        Found = true;
      }
    }
    if (!Found) break;
  }
  Word Key = KeyFromName(Rest);
  if (Key == 0) return scNone;
  return TShortCut(Mods | Key);
}

// Digits map to numpad codes when the keypad modifier is set and to their character codes
// otherwise; letters and F keys map by offset. Keypad operators are checked before the table, so a
// keypad '+' becomes VK_ADD while the main '+' becomes VK_OEM_PLUS. Unknown keys give 0.
Word VirtualKeyFromQt(int QtKey, Qt::KeyboardModifiers Modifiers) {
  if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9)
    return (Modifiers & Qt::KeypadModifier) ? Word(VK_NUMPAD0 + QtKey - Qt::Key_0) : Word(QtKey);
  if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) return Word(QtKey);
  if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24) return Word(VK_F1 + QtKey - Qt::Key_F1);
  if (Modifiers & Qt::KeypadModifier) {
    switch (QtKey) {
      case Qt::Key_Asterisk: return VK_MULTIPLY;
      case Qt::Key_Plus: return VK_ADD;
      case Qt::Key_Minus: return VK_SUBTRACT;
      case Qt::Key_Period: return VK_DECIMAL;
      case Qt::Key_Slash: return VK_DIVIDE;
      default: break;
    }
  }
  for (const TQtKey& K : QtKeys)
    if (K.Qt == QtKey) return K.Vk;
  return 0;
}

// Numpad digits become plain Qt digit keys and numpad operators become the ordinary symbol keys,
// so the result does not tell that the key was on the keypad. Returns 0 when nothing matches.
int QtKeyFromVirtualKey(Word Key) {
  if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')) return Key;
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9) return Qt::Key_0 + (Key - VK_NUMPAD0);
  if (Key >= VK_F1 && Key <= VK_F24) return Qt::Key_F1 + (Key - VK_F1);
  switch (Key) {
    case VK_MULTIPLY: return Qt::Key_Asterisk;
    case VK_ADD: return Qt::Key_Plus;
    case VK_SUBTRACT: return Qt::Key_Minus;
    case VK_DECIMAL: return Qt::Key_Period;
    case VK_DIVIDE: return Qt::Key_Slash;
    default: break;
  }
  for (const TQtKey& K : QtKeys)
    if (K.Vk == Key) return K.Qt;
  return 0;
}

// Merges keyboard modifiers and held mouse buttons into one shift state. Only Shift, Ctrl, Alt and
// the left, right and middle buttons are carried over; any other modifier or button is dropped.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
  TShiftState S;
  if (Modifiers & Qt::ShiftModifier) S.Include(ssShift);
  if (Modifiers & Qt::ControlModifier) S.Include(ssCtrl);
  if (Modifiers & Qt::AltModifier) S.Include(ssAlt);
  if (Buttons & Qt::LeftButton) S.Include(ssLeft);
  if (Buttons & Qt::RightButton) S.Include(ssRight);
  if (Buttons & Qt::MiddleButton) S.Include(ssMiddle);
  return S;
}

// Only the three keyboard flags are carried over; mouse-button members of the shift state are
// ignored.
Qt::KeyboardModifiers QtModifiersFromShiftState(TShiftState Shift) {
  Qt::KeyboardModifiers M = Qt::NoModifier;
  if (Shift.Contains(ssShift)) M |= Qt::ShiftModifier;
  if (Shift.Contains(ssCtrl)) M |= Qt::ControlModifier;
  if (Shift.Contains(ssAlt)) M |= Qt::AltModifier;
  return M;
}

// Returns an empty sequence when the key byte has no Qt equivalent. Otherwise the modifiers
// unpacked by ShortCutToKey are combined with the Qt key.
QKeySequence ShortCutToKeySequence(TShortCut Value) {
  int Key = QtKeyFromVirtualKey(Value & 0xFF);
  if (Key == 0) return QKeySequence();
  Word K;
  TShiftState Shift;
  ShortCutToKey(Value, K, Shift);
  return QKeySequence(QKeyCombination(QtModifiersFromShiftState(Shift), Qt::Key(Key)));
}
