// The "close your popups" notice: a mouse press on another control or the focus
// going to another window closes the cell editor's lookup list and calendar
// (keeping what was typed and the field as it was) and ends the filter combos'
// edit without applying it; presses inside the editor's own popups keep them
// open. The lookup list floats in a thin black border.
#include "GridFixture.h"

#include "ExtCtrls.h"
#include "Forms.h"
#include "vDBComponents.h"
#include "vDBGridOptions.h"
#include "vImprovedComps_Edits.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>

namespace {

class CancelMode : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    UseDottedDates();
    Grid->SetOptions(Grid->Options() + dgEditing);
    // A control beside the grid that a click does not focus.
    Side = new TPanel(Form);
    Side->SetParent(Form);
    Side->SetBounds(482, 0, 18, 300);
  }
  void Show() {
    Form->Show();
    QApplication::setActiveWindow(Form->Widget());
    Grid->SetFocus();
  }
  void PressSide() { QTest::mouseClick(Side->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }
  TField* Fld(const char* Name) { return Q->FieldByName(QString::fromLatin1(Name)); }
  // The lookup column's editor with its list open.
  TvDBGridInplaceEditEx* OpenLookupList() {
    AddFormTitleLookup();
    Open();
    Show();
    TvDBGridInplaceEditEx* E = OpenCellEditor("FormTitle");
    if (!E) return nullptr;
    E->DropDown();
    return E->ListVisible() ? E : nullptr;
  }
  TColumn* Col(const char* Name) {
    for (int I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == QLatin1String(Name)) return Grid->Columns()->Items(I);
    return nullptr;
  }
  TPanel* Side = nullptr;
};

}  // namespace

TEST_F(CancelMode, APressElsewhereClosesTheLookupListWithoutStoringItsChoice) {
  TvDBGridInplaceEditEx* E = OpenLookupList();
  ASSERT_NE(E, nullptr);
  const String Key = Fld("Form Name")->AsString();
  Word K = VK_DOWN;
  E->KeyDown(K, TShiftState());  // another entry highlighted, not chosen
  ASSERT_NE(E->DataList()->KeyValue().AsString(), Key);
  // A press on the editor itself is its own: the list stays.
  QTest::mouseClick(E->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  EXPECT_TRUE(E->ListVisible());
  PressSide();
  EXPECT_FALSE(E->ListVisible());
  EXPECT_EQ(Fld("Form Name")->AsString(), Key);
  Q->Cancel();
}

TEST_F(CancelMode, APressElsewhereClosesTheCalendarAndKeepsTheTypedText) {
  Open();
  Show();
  TvDBGridInplaceEditEx* E = OpenCellEditor("Created");
  ASSERT_NE(E, nullptr);
  auto* LE = qobject_cast<QLineEdit*>(E->Widget());
  ASSERT_NE(LE, nullptr);
  QTest::keyClick(LE, Qt::Key_F4);
  ASSERT_TRUE(E->CalendarShown());
  // Pressing the calendar or the editor keeps it open.
  QTest::mouseClick(E->PopupCalendar()->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  EXPECT_TRUE(E->CalendarShown());
  QTest::mouseClick(LE, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  EXPECT_TRUE(E->CalendarShown());
  LE->setText(QStringLiteral("7.5.2024"));
  PressSide();
  EXPECT_FALSE(E->CalendarShown());
  EXPECT_EQ(LE->text(), QStringLiteral("7.5.2024"));
  Q->Cancel();
}

TEST_F(CancelMode, AnotherWindowTakingTheFocusClosesThePopups) {
  TvDBGridInplaceEditEx* E = OpenLookupList();
  ASSERT_NE(E, nullptr);
  ASSERT_TRUE(E->ListVisible());
  auto* Other = new TForm(nullptr);
  Other->SetBounds(600, 0, 200, 100);
  auto* Edit = new TEdit(Other);
  Edit->SetParent(Other);
  Other->Show();
  QApplication::setActiveWindow(Other->Widget());
  Edit->SetFocus();
  QApplication::processEvents();
  EXPECT_FALSE(E->ListVisible());
  Other->Free();
  Q->Cancel();
}

TEST_F(CancelMode, APressElsewhereEndsTheFilterEditUnapplied) {
  InstallTestClock();
  Grid->OptionsEx2()->Filters()->SetTextBar(true);
  Open();
  Show();
  const int All = int(Ids(Q).size());
  // The filter bar: the typed text is neither applied nor stored, even after the delay.
  Grid->ShowTextFilter(Col("Name"));
  ASSERT_TRUE(Grid->FilterCombo()->Visible());
  auto* W = qobject_cast<QComboBox*>(Grid->FilterCombo()->Widget());
  ASSERT_TRUE(W && W->lineEdit());
  QTest::keyClicks(W->lineEdit(), QStringLiteral("alpha"));
  PressSide();
  AdvanceTestClock(5000);
  EXPECT_FALSE(Grid->FilterCombo()->Visible());
  EXPECT_FALSE(Q->Filtered() && !Q->Filter().isEmpty());
  EXPECT_EQ(int(Ids(Q).size()), All);
  EXPECT_EQ(Grid->OptionsEx2()->Filters()->EditValues()->Values(QStringLiteral("Name")), String());
  // The filter panel's combo closes the same way, the dataset's filter untouched.
  Grid->ShowFilterPanelCombo(TRect(0, 0, 200, 21));
  ASSERT_TRUE(Grid->FilterPanelCombo()->Visible());
  Grid->FilterPanelCombo()->SetText(QStringLiteral("Id = 1"));
  PressSide();
  EXPECT_FALSE(Grid->FilterPanelCombo()->Visible());
  EXPECT_EQ(int(Ids(Q).size()), All);
  RemoveTestClock();
}

TEST_F(CancelMode, TheLookupListFloatsInAThinBlackBorder) {
  TvDBGridInplaceEditEx* E = OpenLookupList();
  ASSERT_NE(E, nullptr);
  TvPopupDataList* L = E->DataList();
  ASSERT_TRUE(L && L->Visible());
  EXPECT_EQ(L->ClientWidth(), L->Width() - 2);
  EXPECT_EQ(L->ClientHeight(), L->Height() - 2);
  const QImage Img = L->Widget()->grab().toImage();
  const int W = Img.width(), H = Img.height();
  const QColor Frame = ColorToQColor(clWindowFrame);
  for (const QPoint& P : {QPoint(0, 0), QPoint(W / 2, 0), QPoint(W - 1, H / 2), QPoint(W / 2, H - 1), QPoint(0, H / 2)})
    EXPECT_EQ(QColor(Img.pixel(P)), Frame) << P.x() << "," << P.y() << " of " << W << "x" << H;
  // Inside the border the first row starts: its selected background, not the frame.
  EXPECT_NE(QColor(Img.pixel(W / 2, 1)), Frame);
  E->CloseUp(false);
  Q->Cancel();
}
