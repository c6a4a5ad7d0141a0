/*
 * Exercises the TvZipArchive binding against packages written directly through libzip. MakeZip
 * builds each input package, including entry names and link entries the binding would refuse.
 * Before every test, the VZip fixture's SetUp writes a four-entry doc.docx into a fresh temporary
 * folder. Each test then opens, changes, extracts or closes the package through the binding. It
 * checks the outcome by reading back through the binding or libzip, or by comparing file bytes and
 * folder listings. Error checks read LastError, so each one must directly follow the failing call
 * whose message it inspects.
 */
#include "vzip_interface.h"
#include "../FileBytes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <zip.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// One entry to write. Name goes to libzip flagged as UTF-8. Link stores Unix symbolic-link mode
// bits, and Store asks for no compression instead of libzip's default.
struct Entry {
  QByteArray Name;  // UTF-8
  QByteArray Data;
  bool Link = false;
  bool Store = false;
};

// Writes a package with libzip directly, so names the binding would refuse can be made.
void MakeZip(const QString& Path, const std::vector<Entry>& Entries) {
  int Err = 0;
  // ZIP_TRUNCATE empties any file already at Path, so a test can rewrite the same package once per
  // case.
  zip_t* Z = zip_open(QFile::encodeName(Path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &Err);
  // An ASSERT inside a void helper returns only from MakeZip; the calling test carries on after
  // the failure is recorded.
  ASSERT_NE(Z, nullptr) << Err;
  for (const Entry& E : Entries) {
    // A freep of 0 leaves the buffer owned by the caller. libzip reads it when zip_close writes
    // the archive, so each Entry's Data must stay alive until the close below; it does, because
    // Entries outlives the call.
    zip_source_t* Src = zip_source_buffer(Z, E.Data.constData(), zip_uint64_t(E.Data.size()), 0);
    // ZIP_FL_ENC_UTF_8 marks the name as UTF-8, so non-ASCII names are read back as the same
    // characters.
    zip_int64_t Idx = zip_file_add(Z, E.Name.constData(), Src, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(Idx, 0) << E.Name.constData();
    // The Unix file mode lives in the upper 16 bits of the external attributes. S_IFLNK there
    // marks the entry as a symbolic link whose target is the entry's data.
    if (E.Link)
      zip_file_set_external_attributes(Z, zip_uint64_t(Idx), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
    if (E.Store) zip_set_file_compression(Z, zip_uint64_t(Idx), ZIP_CM_STORE, 0);
  }
  // Only the close writes the package to disk. A nonzero result means no usable file was saved.
  ASSERT_EQ(zip_close(Z), 0);
}

// Returns files and folders under Folder as sorted relative paths, so a comparison sees created
// directories as well as files. QDir::System widens the listing to entries that are neither
// regular files nor folders.
QStringList FilesUnder(const QString& Folder) {
  QStringList Out;
  QDirIterator It(Folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System,
                  QDirIterator::Subdirectories);
  while (It.hasNext()) Out << QDir(Folder).relativeFilePath(It.next());
  Out.sort();
  return Out;
}

// Mixes multi-byte UTF-8 sequences with a lone 0x81 byte, which is not valid UTF-8 by itself. The
// tests use it to check that entry bytes pass through one per character without being decoded.
const QByteArray DocXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document><w:t>"
                          "P\xC5\x99\xC3\xADli\xC5\xA1 \xD0\x96\xD1\x83\xD0\xBA \x81</w:t></w:document>";

class VZip : public ::testing::Test {
protected:
  // A new folder for each test, so every test starts from the same package.
  QTemporaryDir Dir;
  QString Path(const QString& Name) const { return Dir.filePath(Name); }
  QString Package() const { return Path("doc.docx"); }

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    // mimetype comes first and is stored uncompressed. The PNG bytes contain zeros, hence the
    // explicit length of 8.
    MakeZip(Package(), {{"mimetype", "application/test", false, true},
                        {"word/document.xml", DocXml},
                        {"word/media/image1.png", QByteArray("\x89PNG\0\0\x01\x02", 8)},
                        {"docProps/app.xml", "<app/>"}});
  }
};

TEST_F(VZip, RoundTripReplacesPartsInPlaceAndKeepsTheRest) {
  TvZipArchive Zip;
  // OpenArchive returns 0 on success, as every binding call checked here does.
  ASSERT_EQ(Zip.OpenArchive(Package()), 0) << Zip.LastError().toStdString();
  String List;
  ASSERT_EQ(Zip.GetFileList(List), 0);
  // Names come in archive order, each followed by a newline, the last one included.
  EXPECT_EQ(List, "mimetype\nword/document.xml\nword/media/image1.png\ndocProps/app.xml\n");

  // One character per byte: the UTF-8 bytes (0x81 included) come through unchanged.
  String Text;
  ASSERT_EQ(Zip.ExtractContent("word/document.xml", Text), 0);
  EXPECT_EQ(Text.size(), DocXml.size());
  EXPECT_EQ(Text.toLatin1(), DocXml);

  String Changed = Text;
  // DocXml holds a single "<w:t>", so exactly one X is inserted.
  Changed.replace("<w:t>", "<w:t>X");
  // AddContent on an existing name replaces that entry in its slot; the list after reopening shows
  // it did not move.
  ASSERT_EQ(Zip.AddContent("word/document.xml", Changed), 0);
  {
    // The binding copies what it is given: the caller's buffer may go before the close.
    QByteArray Picture(300000, '\0');
    // char(I * 7) wraps around, so the 300000 bytes vary and a shifted or stale copy would not
    // match.
    for (int I = 0; I < Picture.size(); ++I) Picture[I] = char(I * 7);
    ASSERT_EQ(Zip.AddFromBuffer("word/media/image2.png", Picture.constData(), Picture.size()), 0);
    // Overwritten before the close. If the binding kept only a pointer, the saved entry would hold
    // 0xEE bytes instead of the I * 7 pattern.
    Picture.fill('\xEE');
  }
  // Passing true saves the pending changes while closing.
  ASSERT_EQ(Zip.CloseArchive(true), 0) << Zip.LastError().toStdString();
  EXPECT_FALSE(Zip.IsOpen());

  ASSERT_EQ(Zip.OpenArchive(Package()), 0);
  ASSERT_EQ(Zip.GetFileList(List), 0);
  // The added entry is appended last; the replaced one keeps its place.
  EXPECT_EQ(List, "mimetype\nword/document.xml\nword/media/image1.png\ndocProps/app.xml\nword/media/image2.png\n");
  TBytes Bytes;
  ASSERT_EQ(Zip.ExtractToBuffer("word/document.xml", Bytes), 0);
  EXPECT_EQ(Bytes, QByteArray(DocXml).replace("<w:t>", "<w:t>X"));
  ASSERT_EQ(Zip.ExtractToBuffer("word/media/image1.png", Bytes), 0);
  EXPECT_EQ(Bytes, QByteArray("\x89PNG\0\0\x01\x02", 8));
  ASSERT_EQ(Zip.ExtractToBuffer("word/media/image2.png", Bytes), 0);
  ASSERT_EQ(Bytes.size(), 300000);
  EXPECT_EQ(Bytes[1], char(7));
  // 299999 * 7 = 2099993 fits in an int, and it wraps to char the same way it did when filling.
  EXPECT_EQ(Bytes[299999], char(299999 * 7));
  ASSERT_EQ(Zip.CloseArchive(false), 0);

  // The untouched first entry stays stored, as ODT readers need.
  zip_t* Z = zip_open(QFile::encodeName(Package()).constData(), ZIP_RDONLY, nullptr);
  ASSERT_NE(Z, nullptr);
  zip_stat_t St;
  ASSERT_EQ(zip_stat_index(Z, 0, 0, &St), 0);
  EXPECT_STREQ(St.name, "mimetype");
  EXPECT_EQ(St.comp_method, ZIP_CM_STORE);
  // zip_discard closes without writing anything.
  zip_discard(Z);
}

TEST_F(VZip, CloseWithoutSavingLeavesThePackageByteEqual) {
  // Snapshot of the whole file, so even a rewrite with identical entries would show.
  QByteArray Before = ReadAll(Package());
  TvZipArchive Zip;
  ASSERT_EQ(Zip.OpenArchive(Package()), 0);
  ASSERT_EQ(Zip.AddContent("word/document.xml", "<changed/>"), 0);
  // Adds the package file itself as an entry; the close below discards it together with the other
  // pending change.
  ASSERT_EQ(Zip.AddFile("extra.bin", Package()), 0);
  ASSERT_EQ(Zip.CloseArchive(false), 0);
  EXPECT_EQ(ReadAll(Package()), Before);
  {
    // The scope ends while this archive is still open; the byte check after it shows the
    // destructor saved nothing.
    TvZipArchive Dropped;  // destroyed open: unsaved changes are discarded
    ASSERT_EQ(Dropped.OpenArchive(Package()), 0);
    ASSERT_EQ(Dropped.AddContent("word/document.xml", "<changed/>"), 0);
  }
  EXPECT_EQ(ReadAll(Package()), Before);
}

TEST_F(VZip, UnicodeEntryNamesRoundTripAndExtract) {
  // Two non-ASCII names, the first inside a folder, so both folder creation and plain files are
  // covered.
  const QString Names[] = {QString::fromUtf8("P\xC5\x99\xC3\xADli\xC5\xA1/\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD.xml"),
                           QString::fromUtf8("\xD0\x9A\xD0\xB8\xD1\x80\xD0\xB8\xD0\xBB\xD0\xBB\xD0\xB8\xD1\x86\xD0\xB0.txt")};
  TvZipArchive Zip;
  ASSERT_EQ(Zip.OpenArchive(Package()), 0);
  for (const QString& N : Names) ASSERT_EQ(Zip.AddContent(N, "<x/>"), 0);
  ASSERT_EQ(Zip.CloseArchive(true), 0);

  ASSERT_EQ(Zip.OpenArchive(Package()), 0);
  String List;
  ASSERT_EQ(Zip.GetFileList(List), 0);
  for (const QString& N : Names) {
    // The trailing newline keeps a longer name that merely contains N from counting as a match.
    EXPECT_TRUE(List.contains(N + "\n")) << N.toStdString();
    String Text;
    ASSERT_EQ(Zip.ExtractContent(N, Text), 0) << N.toStdString();
    EXPECT_EQ(Text, "<x/>");
  }
  const QString Out = Path("out");
  // ExtractAllFiles writes every entry under Out, creating the folders named in the entry paths.
  ASSERT_EQ(Zip.ExtractAllFiles(Out), 0) << Zip.LastError().toStdString();
  for (const QString& N : Names) EXPECT_EQ(ReadAll(Out + "/" + N), "<x/>") << N.toStdString();
  // The package's original entries come out byte for byte as well, the lone 0x81 included.
  EXPECT_EQ(ReadAll(Out + "/word/document.xml"), DocXml);

  const QString One = Path("one");
  // ExtractFile writes the single entry under One, together with the folder its path needs.
  ASSERT_EQ(Zip.ExtractFile(Names[0], One), 0);
  // Exactly two paths: the entry's first path component, which is the created folder, and the file
  // itself.
  EXPECT_EQ(FilesUnder(One), QStringList({Names[0].section('/', 0, 0), Names[0]}));
  Zip.CloseArchive(false);
}

TEST_F(VZip, FailuresNameTheArchiveOrEntry) {
  TvZipArchive Zip;
  String Msg;
  // With no archive open the call fails, and LastError holds this exact text.
  EXPECT_NE(Zip.GetFileList(Msg), 0);
  EXPECT_EQ(Zip.LastError(), "No zip archive is open");

  ASSERT_EQ(Zip.OpenArchive(Package()), 0);
  String Text;
  EXPECT_NE(Zip.ExtractContent("word/missing.xml", Text), 0);
  // GetLastErrorMsg hands over the last error's text through its parameter and itself returns 0.
  ASSERT_EQ(Zip.GetLastErrorMsg(Msg), 0);
  EXPECT_TRUE(Msg.contains("\"word/missing.xml\" not found")) << Msg.toStdString();
  // The message names both the missing entry and the package path.
  EXPECT_TRUE(Msg.contains(Package())) << Msg.toStdString();

  // Text goes in one byte per character; anything wider is refused, not mangled.
  EXPECT_NE(Zip.AddContent("word/document.xml", QString::fromUtf8("a\xC5\x99")), 0);
  // Positions count from 1: "a" is at 1 and the refused character at 2.
  EXPECT_TRUE(Zip.LastError().contains("U+0159 at position 2")) << Zip.LastError().toStdString();
  // A second open fails while one is open but keeps the first archive open, so the close below
  // succeeds.
  EXPECT_NE(Zip.OpenArchive(Package()), 0);
  EXPECT_TRUE(Zip.LastError().contains("already open"));
  ASSERT_EQ(Zip.CloseArchive(false), 0);
}

// Damaged packages: each is refused when opened or read, with the archive named.
TEST_F(VZip, DamagedArchivesGiveClearErrors) {
  const QByteArray Good = ReadAll(Package());
  QByteArray Crc = Good;
  // Because SetUp stored mimetype uncompressed, its text appears verbatim in the file and can be
  // found by search.
  int At = Crc.indexOf("application/test");  // the stored entry's data
  ASSERT_GT(At, 0);
  // Changing one data byte leaves the archive structure intact. Opening succeeds, and only reading
  // the entry fails its checksum.
  Crc[At] = 'A';
  // Each case gives a file name, its content, whether it is written at all, and a fragment
  // LastError must contain. Cutting the package in half drops the central directory at its end, so
  // that file is refused at open as not a zip archive.
  struct Case {
    const char* Name;
    QByteArray Data;
    bool Exists;
    const char* Expected;
  } Cases[] = {
      {"missing.docx", {}, false, "does not exist"},
      {"text.docx", "just some text, not an archive\n", true, "Not a zip archive"},
      {"truncated.docx", Good.left(Good.size() / 2), true, "Not a zip archive"},
      {"crc.docx", Crc, true, "CRC error"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QString File = Path(C.Name);
    if (C.Exists) WriteAll(File, C.Data);
    TvZipArchive Zip;
    String Text;
    // The error may come from opening or, in the CRC case, only from reading the first entry.
    int Rc = Zip.OpenArchive(File);
    if (Rc == 0) Rc = Zip.ExtractContent("mimetype", Text);
    EXPECT_NE(Rc, 0);
    EXPECT_TRUE(Zip.LastError().contains(C.Expected)) << Zip.LastError().toStdString();
    EXPECT_TRUE(Zip.LastError().contains(File)) << Zip.LastError().toStdString();
    // On every failure Text stays empty: no partial data is handed back.
    EXPECT_TRUE(Text.isEmpty());
    if (Zip.IsOpen()) Zip.CloseArchive(false);
  }
}

// Entries whose path would land outside the target folder, and links, are refused by
// name, and nothing at all is written.
TEST_F(VZip, ExtractionStaysInsideItsFolder) {
  struct Case {
    QByteArray Name;
    bool Link;
    const char* Reason;
  } Cases[] = {
      {"../evil.txt", false, "\"..\" in the path"},
      {"a/../../evil.txt", false, "\"..\" in the path"},
      {"/tmp/vzip-absolute.txt", false, "absolute path"},
      {"C:/evil.txt", false, "drive letter"},
      {"a\\..\\..\\evil.txt", false, "backslash"},
      {"link", true, "link entry"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name.constData());
    const QString Bad = Path("bad.zip");
    // The suspect entry sits between two plain ones, so an extraction that stopped partway would
    // leave good.txt behind.
    MakeZip(Bad, {{"good.txt", "fine"}, {C.Name, "/etc/passwd", C.Link}, {"z.txt", "last"}});
    // Out lies inside "sub", which nothing else creates. If "sub" is absent afterwards, not even
    // the output's parent folder was made.
    const QString Out = Path("sub/out");
    QDir(Out).removeRecursively();
    TvZipArchive Zip;
    ASSERT_EQ(Zip.OpenArchive(Bad), 0);
    EXPECT_NE(Zip.ExtractAllFiles(Out), 0);
    // The message quotes the refused entry's name.
    EXPECT_TRUE(Zip.LastError().contains("\"" + QString::fromUtf8(C.Name) + "\"")) << Zip.LastError().toStdString();
    EXPECT_TRUE(Zip.LastError().contains(C.Reason)) << Zip.LastError().toStdString();
    // Extracting just that entry is refused for the same reason.
    EXPECT_NE(Zip.ExtractFile(QString::fromUtf8(C.Name), Out), 0);
    EXPECT_TRUE(Zip.LastError().contains(C.Reason)) << Zip.LastError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("sub")));
    EXPECT_FALSE(QFileInfo::exists(Path("evil.txt")));
    EXPECT_FALSE(QFile::exists("/tmp/vzip-absolute.txt"));
    // The entry can still be read into memory: only writing it to disk is refused.
    String Text;
    EXPECT_EQ(Zip.ExtractContent(QString::fromUtf8(C.Name), Text), 0);
    Zip.CloseArchive(false);
  }
}

// An entry whose directory claims about 4 GB is refused before anything is allocated.
TEST_F(VZip, HugeClaimedSizeIsRefusedUnread) {
  const QString File = Path("huge.docx");
  // 4000 equal bytes compress to far less than the size written into the headers below.
  MakeZip(File, {{"word/document.xml", QByteArray(4000, 'a')}});
  QByteArray Data = ReadAll(File);
  // Uncompressed size: at 22 in the local header, at 24 in the central directory's.
  const quint32 Claimed = 0xF0000000u;
  // Writes Claimed little-endian at Offset past the first match of Signature. With one entry, the
  // first local header and the first central directory record both belong to it.
  auto Patch = [&](const char* Signature, int Offset) {
    int At = Data.indexOf(QByteArray(Signature, 4));
    ASSERT_GE(At, 0);
    for (int I = 0; I < 4; ++I) Data[At + Offset + I] = char((Claimed >> (8 * I)) & 0xFF);
  };
  Patch("PK\x03\x04", 22);
  Patch("PK\x01\x02", 24);
  WriteAll(File, Data);

  TvZipArchive Zip;
  ASSERT_EQ(Zip.OpenArchive(File), 0) << Zip.LastError().toStdString();
  String Text;
  TBytes Bytes;
  // The claimed size is checked before any buffer is sized, so the read is refused outright.
  EXPECT_NE(Zip.ExtractContent("word/document.xml", Text), 0);
  EXPECT_TRUE(Zip.LastError().contains("too large to read: 4026531840 bytes")) << Zip.LastError().toStdString();
  EXPECT_NE(Zip.ExtractToBuffer("word/document.xml", Bytes), 0);
  EXPECT_TRUE(Bytes.isEmpty());
  // Streamed to disk, the data falls short of the claim: no file is left behind.
  const QString Out = Path("out");
  // Streaming to disk does not trust the claimed size in advance. It fails when the bytes read
  // differ from the claim, and the partial file is removed.
  EXPECT_NE(Zip.ExtractAllFiles(Out), 0);
  EXPECT_TRUE(Zip.LastError().contains("size differs")) << Zip.LastError().toStdString();
  // Only .xml paths are checked, so the "word" folder may remain.
  EXPECT_TRUE(FilesUnder(Out).filter(".xml").isEmpty()) << FilesUnder(Out).join(' ').toStdString();
  Zip.CloseArchive(false);
}

TEST(VZipLibrary, LoadAndUnloadKeepTheFlag) {
  bool Loaded = false;
  // LoadZipLibrary reports through its reference parameter; the global VZipLoaded follows both
  // loading and unloading.
  LoadZipLibrary(Loaded);
  EXPECT_TRUE(Loaded);
  EXPECT_TRUE(VZipLoaded);
  UnloadZipLibrary();
  EXPECT_FALSE(VZipLoaded);
}

}  // namespace
