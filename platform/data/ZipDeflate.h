// Deflating a package entry at a chosen level with libzip.
#pragma once

#include <zip.h>

// Asks libzip to deflate entry Index at Level when the package is closed. The
// library drops the level when the method asked for is the one the entry had in
// the opened package (a part replaced in place that was deflated before) and
// then takes its slowest level; such an entry is asked for the default method,
// which deflates too and keeps the level.
inline int SetDeflateLevel(zip_t* Zip, zip_uint64_t Index, int Level) {
  zip_stat_t Was;
  zip_stat_init(&Was);
  const bool WasDeflated = zip_stat_index(Zip, Index, ZIP_FL_UNCHANGED, &Was) == 0 &&
                           (Was.valid & ZIP_STAT_COMP_METHOD) && Was.comp_method == ZIP_CM_DEFLATE;
  return zip_set_file_compression(Zip, Index, WasDeflated ? ZIP_CM_DEFAULT : ZIP_CM_DEFLATE, zip_uint32_t(Level));
}
