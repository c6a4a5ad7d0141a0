// Points, sizes and rectangles in device pixels, with the platform's helpers.
// A rectangle covers Left..Right-1 and Top..Bottom-1: Right and Bottom lie just
// outside it, so Width is Right - Left.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>

struct TPoint {
  int X = 0;
  int Y = 0;
  constexpr TPoint() = default;
  constexpr TPoint(int AX, int AY) : X(AX), Y(AY) {}
  explicit TPoint(const QPoint& P) : X(P.x()), Y(P.y()) {}
  QPoint ToQPoint() const { return QPoint(X, Y); }
  constexpr bool operator==(const TPoint&) const = default;
  constexpr TPoint operator+(const TPoint& O) const { return TPoint(X + O.X, Y + O.Y); }
  constexpr TPoint operator-(const TPoint& O) const { return TPoint(X - O.X, Y - O.Y); }
};

struct TSize {
  int cx = 0;
  int cy = 0;
  constexpr TSize() = default;
  constexpr TSize(int ACx, int ACy) : cx(ACx), cy(ACy) {}
  explicit TSize(const QSize& S) : cx(S.width()), cy(S.height()) {}
  QSize ToQSize() const { return QSize(cx, cy); }
  constexpr int Width() const { return cx; }
  constexpr int Height() const { return cy; }
  constexpr bool operator==(const TSize&) const = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  constexpr TRect() = default;
  constexpr TRect(int ALeft, int ATop, int ARight, int ABottom)
      : Left(ALeft), Top(ATop), Right(ARight), Bottom(ABottom) {}
  constexpr TRect(const TPoint& TopLeft, const TPoint& BottomRight)
      : Left(TopLeft.X), Top(TopLeft.Y), Right(BottomRight.X), Bottom(BottomRight.Y) {}
  // From a Qt rectangle (whose right() is the last pixel inside it).
  explicit TRect(const QRect& R) : Left(R.left()), Top(R.top()), Right(R.left() + R.width()), Bottom(R.top() + R.height()) {}
  QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }

  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr void SetWidth(int W) { Right = Left + W; }
  constexpr void SetHeight(int H) { Bottom = Top + H; }
  constexpr TPoint TopLeft() const { return TPoint(Left, Top); }
  constexpr TPoint BottomRight() const { return TPoint(Right, Bottom); }
  constexpr TSize Size() const { return TSize(Width(), Height()); }
  constexpr TPoint CenterPoint() const { return TPoint((Left + Right) / 2, (Top + Bottom) / 2); }
  // True when the rectangle covers no pixel.
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool Contains(const TPoint& P) const { return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom; }
  constexpr void Offset(int DX, int DY) { Left += DX; Right += DX; Top += DY; Bottom += DY; }
  constexpr void Inflate(int DX, int DY) { Left -= DX; Right += DX; Top -= DY; Bottom += DY; }
  constexpr bool operator==(const TRect&) const = default;
};

constexpr TPoint Point(int X, int Y) { return TPoint(X, Y); }
constexpr TSize Size(int CX, int CY) { return TSize(CX, CY); }
constexpr TRect Rect(int Left, int Top, int Right, int Bottom) { return TRect(Left, Top, Right, Bottom); }
constexpr TRect Rect(const TPoint& TopLeft, const TPoint& BottomRight) { return TRect(TopLeft, BottomRight); }
// The rectangle of the given size at (Left, Top).
constexpr TRect Bounds(int Left, int Top, int Width, int Height) { return TRect(Left, Top, Left + Width, Top + Height); }

constexpr bool InflateRect(TRect& R, int DX, int DY) { R.Inflate(DX, DY); return true; }
constexpr bool OffsetRect(TRect& R, int DX, int DY) { R.Offset(DX, DY); return true; }
constexpr bool PtInRect(const TRect& R, const TPoint& P) { return R.Contains(P); }
constexpr bool IsRectEmpty(const TRect& R) { return R.IsEmpty(); }
constexpr bool EqualRect(const TRect& A, const TRect& B) { return A == B; }
constexpr TPoint CenterPoint(const TRect& R) { return R.CenterPoint(); }
// Dest becomes the common part of A and B; false (and Dest all zero) when they don't meet.
constexpr bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B) {
  TRect R(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom));
  if (R.IsEmpty()) {
    Dest = TRect();
    return false;
  }
  Dest = R;
  return true;
}
// Dest becomes the smallest rectangle holding A and B (an empty one is left out).
constexpr bool UnionRect(TRect& Dest, const TRect& A, const TRect& B) {
  if (A.IsEmpty()) Dest = B;
  else if (B.IsEmpty()) Dest = A;
  else Dest = TRect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom));
  if (Dest.IsEmpty()) {
    Dest = TRect();
    return false;
  }
  return true;
}
