/*
 * Hosts children on an inner widget inside a frameless scroll area that never resizes that widget
 * itself, so the scroll range changes only through UpdateScrollRange, which must run after the
 * children are placed. The client size leaves out any visible scroll bar.
 */
#include "ScrollBox.h"

#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

TScrollBox::TScrollBox(TComponent* AOwner) : TWinControl(AOwner, new QScrollArea) {
  FArea = static_cast<QScrollArea*>(Widget());
  FArea->setFrameShape(QFrame::NoFrame);
  FArea->setWidgetResizable(false);
  FInner = new QWidget;
  FArea->setWidget(FInner);
  FInner->resize(1, 1);
}

QWidget* TScrollBox::ChildContainer() const { return FInner; }

int TScrollBox::ClientWidth() const {
  return std::max(0, Width() - (FArea->verticalScrollBar()->isVisible() ? FArea->verticalScrollBar()->width() : 0));
}

int TScrollBox::ClientHeight() const {
  return std::max(0, Height() - (FArea->horizontalScrollBar()->isVisible() ? FArea->horizontalScrollBar()->height() : 0));
}

void TScrollBox::UpdateScrollRange() {
  int Right = 0, Bottom = 0;
  for (int I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    if (!C->Visible()) continue;
    Right = std::max(Right, C->Left() + C->Width());
    Bottom = std::max(Bottom, C->Top() + C->Height());
  }
  // Two visible children ending at (110, 47) and (60, 90) give 110 by 92; with no visible child
  // the area stays 1 by 1.
  FInner->resize(std::max(Right, 1), std::max(Bottom + 2, 1));
}

int TScrollBox::VertScrollPos() const { return FArea->verticalScrollBar()->value(); }
