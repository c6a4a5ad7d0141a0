/*
 * Extends the list box so that each item carries a Qt check state, mapped to checked, grayed and
 * unchecked. Changes made in code raise FSetting around the Qt call so that the itemChanged
 * handler ignores them. User clicks pass through that handler, which selects the clicked row and
 * fires OnClickCheck. A single check size is shared by every check list box.
 */
#include "CheckLst.h"

#include <QListWidget>

namespace {
int& SharedCheckSize() {
  static int Size = 0;
  return Size;
}
}  // namespace

TCheckListBox::TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
  FCheckable = true;
  QListWidget* W = ListWidget();
  // Qt reports every check state change of an item here, whether it came from a click or from
  // code.
  QObject::connect(W, &QListWidget::itemChanged, W, [this](QListWidgetItem* Item) {
    // FSetting is non-zero while code changes a state, so only the user's toggles reach
    // OnClickCheck.
    if (FSetting) return;
    // The user clicked the box: grayed is part of the cycle only when allowed.
    if (Item->checkState() == Qt::PartiallyChecked && !FAllowGrayed) {
      // The reset to unchecked fires itemChanged again, which the raised FSetting makes this
      // handler skip.
      ++FSetting;
      Item->setCheckState(Qt::Unchecked);
      --FSetting;
    }
    // A click on the box selects its item first, as a click on the item does
    // (OnClick), and OnClickCheck then reads it as ItemIndex.
    const int Row = ListWidget()->row(Item);
    // The selection moves before ClickCheck, so a handler reading ItemIndex sees the toggled row.
    const bool Moved = ItemIndex() != Row;
    if (Moved) SetItemIndex(Row);
    // Exceptions from the user's handlers go to HandleEventException instead of unwinding through
    // Qt's signal dispatch.
    try {
      if (Moved) SelectionChangedByUser();
      ClickCheck();
    } catch (...) {
      HandleEventException(this);
    }
  });
}

void TCheckListBox::ItemAdded(int Index) {
  if (QListWidgetItem* I = ListWidget()->item(Index)) {
    // Every added item becomes user-checkable and starts unchecked.
    I->setFlags(I->flags() | Qt::ItemIsUserCheckable);
    I->setCheckState(Qt::Unchecked);
  }
}

TCheckBoxState TCheckListBox::State(int Index) const {
  QListWidgetItem* I = ListWidget()->item(Index);
  // Indexes outside 0..Count-1 raise EListError, as in the other per-item accessors.
  if (!I) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  switch (I->checkState()) {
    case Qt::Checked: return cbChecked;
    case Qt::PartiallyChecked: return cbGrayed;
    default: return cbUnchecked;
  }
}

void TCheckListBox::SetState(int Index, TCheckBoxState Value) {
  QListWidgetItem* I = ListWidget()->item(Index);
  if (!I) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  ++FSetting;
  I->setCheckState(Value == cbChecked ? Qt::Checked : Value == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
  --FSetting;
}

bool TCheckListBox::ItemEnabled(int Index) const {
  QListWidgetItem* I = ListWidget()->item(Index);
  if (!I) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return I->flags() & Qt::ItemIsEnabled;
}

void TCheckListBox::SetItemEnabled(int Index, bool Value) {
  QListWidgetItem* I = ListWidget()->item(Index);
  if (!I) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  ++FSetting;
  I->setFlags(Value ? I->flags() | Qt::ItemIsEnabled : I->flags() & ~Qt::ItemIsEnabled);
  --FSetting;
}

void TCheckListBox::CheckAll(TCheckBoxState S, bool AllowGrayed, bool AllowDisabled) {
  for (int I = 0; I < Count(); ++I) {
    // Grayed and disabled items are skipped unless the matching flag allows them;
    // CheckAll(cbChecked, false) leaves grayed items grayed.
    if (!AllowGrayed && State(I) == cbGrayed) continue;
    if (!AllowDisabled && !ItemEnabled(I)) continue;
    SetState(I, S);
  }
}

int TCheckListBox::CheckSize() { return SharedCheckSize(); }
// Negative sizes are stored as 0, the value that means the style's size.
void TCheckListBox::SetCheckSize(int Value) { SharedCheckSize() = std::max(0, Value); }

void TCheckListBox::ClickCheck() {
  if (OnClickCheck) OnClickCheck(this);
}
