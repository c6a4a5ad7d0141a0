// Huge pages for long texts and byte buffers.
#pragma once

#include <QtGlobal>
#include <cstdint>
#ifdef __linux__
#include <sys/mman.h>
#endif

// Asks the system to back the memory from Begin to End with huge pages where it
// offers them (only the whole 2 MB pages inside): a buffer of many megabytes is
// then first touched in 2 MB steps, not 4 KB ones, and the first touch of a page
// can cost more than writing it. Memory touched before the advice keeps its
// small pages. Nothing happens where the system has no such advice.
inline void AdviseHugePages(const void* Begin, const void* End) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t Huge = std::uintptr_t(2) << 20;
  const std::uintptr_t B = (reinterpret_cast<std::uintptr_t>(Begin) + Huge - 1) & ~(Huge - 1);
  const std::uintptr_t E = reinterpret_cast<std::uintptr_t>(End) & ~(Huge - 1);
  if (E > B) madvise(reinterpret_cast<void*>(B), E - B, MADV_HUGEPAGE);
#else
  (void)Begin;
  (void)End;
#endif
}

// Gives Text (a QString or QByteArray) room for Capacity characters: a new
// block, advised for huge pages before Text is copied into it, so that the copy
// too lands on huge pages.
template <class TText>
void ReserveHugePages(TText& Text, qsizetype Capacity) {
  if (Capacity <= Text.capacity()) return;
  TText Room;
  Room.reserve(Capacity);
  AdviseHugePages(Room.constData(), Room.constData() + Room.capacity());
  Room.append(Text);
  Text.swap(Room);
}
