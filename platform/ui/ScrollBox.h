// A scroll box: a windowed control whose children lie on an area that
// scrolls when they reach beyond its client rectangle.
#pragma once

#include <QWidget>  // before Controls.h, which keeps QPointer<QWidget>

#include "Controls.h"

class QScrollArea;

class TScrollBox : public TWinControl {
public:
  explicit TScrollBox(TComponent* AOwner);

  QWidget* ChildContainer() const override;
  // The visible part, without the scroll bars.
  int ClientWidth() const override;
  int ClientHeight() const override;
  // Makes the scrolled area as large as the children reach (call after
  // placing them).
  void UpdateScrollRange();
  // The distance scrolled from the top.
  int VertScrollPos() const;

private:
  QScrollArea* FArea = nullptr;
  QWidget* FInner = nullptr;
};
