#pragma once
// The lines of an editor's text document as a string list: one line a
// paragraph. The editors decide how lines are counted, added and removed.
#include "Classes.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

class TTextDocStrings : public TStrings {
public:
  virtual QTextDocument* Doc() const = 0;

protected:
  String Get(int Index) const override {
    if (Index < 0 || Index >= Count()) Error(QStringLiteral("List index out of bounds (%1)"), Index);
    return Doc()->findBlockByNumber(Index).text();
  }
  void Put(int Index, const String& S) override {
    if (Index < 0 || Index >= Count()) Error(QStringLiteral("List index out of bounds (%1)"), Index);
    QTextBlock B = Doc()->findBlockByNumber(Index);
    QTextCursor C(Doc());
    C.setPosition(B.position());
    C.setPosition(B.position() + B.length() - 1, QTextCursor::KeepAnchor);
    C.insertText(S);
  }
};
