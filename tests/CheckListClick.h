// A user's mouse click on an item of a check list box: on its text, or on its
// check box (where the item's delegate draws it).
#pragma once

#include "CheckLst.h"

#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

inline void ClickCheckListItem(TCheckListBox* List, int Index, bool OnBox) {
  QListWidget* L = List->ListWidget();
  QListWidgetItem* Item = L->item(Index);
  QStyleOptionViewItem Opt;
  Opt.initFrom(L);
  Opt.rect = L->visualItemRect(Item);
  Opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  Opt.checkState = Item->checkState();
  Opt.text = Item->text();
  const QRect Box = L->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &Opt, L);
  const QPoint At = OnBox ? Box.center() : QPoint(Opt.rect.right() - 4, Opt.rect.center().y());
  QTest::mouseClick(L->viewport(), Qt::LeftButton, Qt::NoModifier, At);
}
