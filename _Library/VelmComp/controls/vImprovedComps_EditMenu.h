// The standard edit commands of the library's memo and rich edit popup menus
// (the items of AddEditPopupItems, told apart by Tag), and the dialogs they open.
#pragma once

#include "Clipbrd.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "vDialogsEx.h"

// Tags of the standard edit items.
namespace EditTag {
constexpr int Undo = 1, Cut = 2, Copy = 3, Paste = 4, Delete = 5, SelectAll = 10, Find = 11, FindNext = 12,
              ChangeFont = 13, WordWrap = 20, LoadFromFile = 21, SaveToFile = 22;
}

// SearchText := Search; an empty one is asked for (caption "Input", prompt
// "Find"). False when the question was cancelled or left empty.
bool TakeSearchText(const String& Search, String& SearchText);

// The font dialog on Font: copied back only when confirmed.
bool EditMenuFontDialog(TFont* Font);
// The library's open and save dialogs (no filter); true with the chosen file in FileName.
bool EditMenuOpenFile(String& FileName);
bool EditMenuSaveFile(String& FileName);

// Enables the standard items of Menu for Edit when the menu opens: undo,
// clipboard commands by the selection and the clipboard, find next by whether
// a search text exists, word wrap checked by WordWrap. Tags not named are
// left as they are.
template <class TEditor>
void EnableEditMenuItems(TPopupMenu* Menu, TEditor* Edit, bool HasSearchText) {
  TMenuItem* Items = Menu->Items();
  for (int I = 0; I < Items->Count(); ++I) {
    TMenuItem* M = Items->Items(I);
    switch (M->Tag()) {
      case EditTag::Undo: M->SetEnabled(Edit->CanUndo()); break;
      case EditTag::Cut:
      case EditTag::Copy:
      case EditTag::Delete: M->SetEnabled(Edit->SelLength() > 0); break;
      case EditTag::Paste: M->SetEnabled(!Clipboard()->AsText().isEmpty()); break;
      case EditTag::FindNext: M->SetEnabled(HasSearchText); break;
      case EditTag::WordWrap: M->SetChecked(Edit->WordWrap()); break;
      default: break;
    }
  }
}

// Runs the standard command Tag on Edit; false for a tag that is not one of
// them. Find and find next call Search (empty text, from the start, ignoring
// case) and SearchNext; load and save go through LoadFile and SaveFile.
template <class TEditor, class TSearch, class TSearchNext, class TLoad, class TSave>
bool RunEditMenuTag(TEditor* Edit, int Tag, TSearch Search, TSearchNext SearchNext, TLoad LoadFile, TSave SaveFile) {
  switch (Tag) {
    case EditTag::Undo: Edit->Undo(); return true;
    case EditTag::Cut: Edit->CutToClipboard(); return true;
    case EditTag::Copy: Edit->CopyToClipboard(); return true;
    case EditTag::Paste: Edit->PasteFromClipboard(); return true;
    case EditTag::Delete: Edit->ClearSelection(); return true;
    case EditTag::SelectAll: Edit->SelectAll(); return true;
    case EditTag::Find: Search(); return true;
    case EditTag::FindNext: SearchNext(); return true;
    case EditTag::ChangeFont: {
      TFont F;
      F.Assign(Edit->Font());
      if (EditMenuFontDialog(&F)) Edit->Font()->Assign(&F);
      return true;
    }
    case EditTag::WordWrap: {
      // Word wrap needs no horizontal bar; without it both bars come back.
      const bool On = !Edit->WordWrap();
      Edit->SetWordWrap(On);
      if (On && Edit->ScrollBars() == ssBoth) Edit->SetScrollBars(ssVertical);
      if (!On && Edit->ScrollBars() == ssVertical) Edit->SetScrollBars(ssBoth);
      return true;
    }
    case EditTag::LoadFromFile: {
      String Name;
      if (EditMenuOpenFile(Name)) LoadFile(Name);
      return true;
    }
    case EditTag::SaveToFile: {
      String Name;
      if (EditMenuSaveFile(Name)) SaveFile(Name);
      return true;
    }
    default: return false;
  }
}
