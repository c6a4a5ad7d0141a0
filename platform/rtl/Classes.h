// The object model: persistent objects and components with ownership and
// free notification.
#pragma once

#include "Encoding.h"
#include "Sets.h"
#include "SysExcept.h"
#include "System.h"

#include <QStringList>
#include <functional>
#include <vector>

class TPersistent : public TObject {
public:
  // Copies Source into this object; raises EConvertError when the kinds don't match.
  virtual void Assign(TPersistent* Source);
  // Dotted path of the object within its owners, for messages and saved state.
  virtual String GetNamePath() const;

protected:
  virtual void AssignTo(TPersistent* Dest);
  virtual TPersistent* GetOwner() const { return nullptr; }
  [[noreturn]] void AssignError(TPersistent* Source);
};

enum TOperation { opInsert, opRemove };

// Horizontal placement of text in a control, a column or a field.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

enum TComponentStateFlag {
  csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor,
  csUpdating, csFixups, csFreeNotification, csInline, csDesignInstance
};
using TComponentState = TSet<TComponentStateFlag>;

enum TComponentStyleFlag { csInheritable, csCheckPropAvail, csSubComponent, csTransient };
using TComponentStyle = TSet<TComponentStyleFlag>;

// A component: named, owned by another component, owning the components created
// with it as owner. The owner destroys what it owns, last created first; every
// component that asked for free notification hears of a component's end.
class TComponent : public TPersistent {
public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return int(FComponents.size()); }
  TComponent* Components(int Index) const;
  int ComponentIndex() const;
  void SetComponentIndex(int Value);

  const String& Name() const { return FName; }
  virtual void SetName(const String& NewName);
  NativeInt Tag() const { return FTag; }
  void SetTag(NativeInt Value) { FTag = Value; }

  // Finds an owned component by name, letter case ignored.
  TComponent* FindComponent(const String& AName) const;
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // Frees every owned component, the last created first.
  void DestroyComponents();

  // AComponent will be told (Notification with opRemove) when this component goes,
  // and this component when AComponent goes.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  TComponentState ComponentState() const { return FComponentState; }
  TComponentStyle ComponentStyle() const { return FComponentStyle; }
  bool IsLoading() const { return FComponentState.Contains(csLoading); }
  bool IsDestroying() const { return FComponentState.Contains(csDestroying); }
  bool IsDesigning() const { return FComponentState.Contains(csDesigning); }
  // Marks the component as being loaded from a stored definition; Loaded() ends it.
  void SetLoading();
  void SetSubComponent(bool IsSubComponent);
  // Called once the stored definition has been read; clears the loading state.
  virtual void Loaded();
  // Marks this component and all it owns as being destroyed.
  void Destroying();
  void BeforeDestruction() override;

  String GetNamePath() const override;
  static bool IsValidIdent(const String& Ident);

protected:
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  TPersistent* GetOwner() const override { return FOwner; }
  void SetComponentStateFlag(TComponentStateFlag Flag, bool On) { FComponentState.Set(Flag, On); }
  void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName);

private:
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void RemoveNotification(TComponent* AComponent);
  void NotifyAll(TComponent* AComponent, TOperation Operation);

  TComponent* FOwner = nullptr;
  String FName;
  NativeInt FTag = 0;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  TComponentState FComponentState;
  TComponentStyle FComponentStyle;
};

// ---- pointer lists ---------------------------------------------------------

enum TListNotification { lnAdded, lnExtracted, lnDeleted };
using TListSortCompare = std::function<int(Pointer Item1, Pointer Item2)>;

// A list of pointers. Descendants that own their items override Notify (told of
// every non-null item added, extracted or deleted) and call Clear() in their own
// destructor, since the base cannot reach their Notify while it is destroyed.
class TList : public TObject {
public:
  TList() = default;
  ~TList() override = default;

  int Count() const { return int(FList.size()); }
  // Growing adds null items; shrinking deletes from the end.
  void SetCount(int NewCount);
  int Capacity() const { return int(FList.capacity()); }
  void SetCapacity(int NewCapacity);
  Pointer Items(int Index) const;
  void SetItems(int Index, Pointer Item);
  Pointer operator[](int Index) const { return Items(Index); }
  Pointer First() const { return Items(0); }
  Pointer Last() const { return Items(Count() - 1); }

  int Add(Pointer Item);
  void Insert(int Index, Pointer Item);
  void Delete(int Index);
  // Deletes the first occurrence of Item; returns its former index or -1.
  int Remove(Pointer Item);
  // Takes Item out of the list without deleting it (lnExtracted); returns it,
  // nullptr when it is not in the list.
  Pointer Extract(Pointer Item);
  virtual void Clear();
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);
  int IndexOf(Pointer Item) const;
  // Removes the null items.
  void Pack();
  void Sort(const TListSortCompare& Compare);
  // Copies the items of Source (the pointers, not what they point to).
  void Assign(TList* Source);
  const std::vector<Pointer>& List() const { return FList; }

protected:
  virtual void Notify(Pointer Ptr, TListNotification Action) {}

private:
  void CheckIndex(int Index) const;
  std::vector<Pointer> FList;
};

// ---- collections -----------------------------------------------------------

class TCollection;

// One item of a TCollection. Created with its collection, it adds itself to it;
// freed, it leaves it.
class TCollectionItem : public TPersistent {
public:
  explicit TCollectionItem(TCollection* ACollection);
  ~TCollectionItem() override;

  TCollection* Collection() const { return FCollection; }
  // Moves the item to another collection (or out of any with nullptr).
  void SetCollection(TCollection* Value);
  int Index() const;
  // Moves the item to position Value within its collection.
  virtual void SetIndex(int Value);
  int ID() const { return FID; }
  virtual String DisplayName() const;
  virtual void SetDisplayName(const String& Value);
  String GetNamePath() const override;

protected:
  // Tells the collection that this item (or, with AllItems, every item) changed.
  void Changed(bool AllItems);
  TPersistent* GetOwner() const override;

private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  int FID = 0;
};

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

// An ordered list of items of one class, owning them. The item class is given
// by a factory (ItemClassOf<T>() makes one), or by overriding CreateItem.
class TCollection : public TPersistent {
public:
  using TItemFactory = std::function<TCollectionItem*(TCollection*)>;
  template <class T> static TItemFactory ItemClassOf() {
    return [](TCollection* C) -> TCollectionItem* { return new T(C); };
  }

  explicit TCollection(TItemFactory ItemClass = ItemClassOf<TCollectionItem>());
  ~TCollection() override;

  int Count() const { return int(FItems.size()); }
  TCollectionItem* Items(int Index) const;
  // Assigns Value to the item at Index.
  void SetItems(int Index, TCollectionItem* Value);
  template <class T> T* ItemsAs(int Index) const { return dynamic_cast<T*>(Items(Index)); }

  // Creates a new item at the end.
  TCollectionItem* Add();
  // Creates a new item at Index.
  TCollectionItem* Insert(int Index);
  void Delete(int Index);
  void Clear();
  TCollectionItem* FindItemID(int ID) const;
  // Changes are reported once, at the outermost EndUpdate.
  virtual void BeginUpdate();
  virtual void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }
  // Copies the items of another collection (new items, each assigned from its source).
  void Assign(TPersistent* Source) override;
  String GetNamePath() const override;
  // Name of the collection's property in its owner, for name paths ("Columns").
  const String& PropName() const { return FPropName; }
  void SetPropName(const String& Value) { FPropName = Value; }
  TPersistent* Owner() const { return GetOwner(); }

protected:
  virtual TCollectionItem* CreateItem();
  // Called after changes: Item is the item that changed, nullptr when the whole
  // collection did (adding, removing, moving, EndUpdate).
  virtual void Update(TCollectionItem* Item) {}
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action) {}
  void Changed();
  const std::vector<TCollectionItem*>& ItemList() const { return FItems; }

private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);
  void MoveItem(TCollectionItem* Item, int NewIndex);

  TItemFactory FItemClass;
  std::vector<TCollectionItem*> FItems;
  int FUpdateCount = 0;
  int FNextID = 0;
  String FPropName;
};

// A collection that knows the object it belongs to (a component's Columns).
class TOwnedCollection : public TCollection {
public:
  TOwnedCollection(TPersistent* AOwner, TItemFactory ItemClass = ItemClassOf<TCollectionItem>())
      : TCollection(std::move(ItemClass)), FOwner(AOwner) {}

protected:
  TPersistent* GetOwner() const override { return FOwner; }

private:
  TPersistent* FOwner;
};

// ---- streams ---------------------------------------------------------------

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// File open modes of TFileStream: one access mode, or-ed with one share mode.
constexpr Word fmCreate = 0xFF00;
constexpr Word fmOpenRead = 0x0000;
constexpr Word fmOpenWrite = 0x0001;
constexpr Word fmOpenReadWrite = 0x0002;
constexpr Word fmShareCompat = 0x0000;
constexpr Word fmShareExclusive = 0x0010;
constexpr Word fmShareDenyWrite = 0x0020;
constexpr Word fmShareDenyRead = 0x0030;
constexpr Word fmShareDenyNone = 0x0040;

class TStream : public TObject {
public:
  // Reads up to Count bytes; returns how many were read.
  virtual Int64 Read(void* Buffer, Int64 Count) = 0;
  // Writes up to Count bytes; returns how many were written.
  virtual Int64 Write(const void* Buffer, Int64 Count) = 0;
  // Moves the position; returns the new position.
  virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;
  // Reads exactly Count bytes or raises EReadError.
  void ReadBuffer(void* Buffer, Int64 Count);
  // Writes exactly Count bytes or raises EWriteError.
  void WriteBuffer(const void* Buffer, Int64 Count);
  void WriteBuffer(const TBytes& Bytes) { WriteBuffer(Bytes.constData(), Bytes.size()); }
  Int64 Position() { return Seek(0, soCurrent); }
  void SetPosition(Int64 Value) { Seek(Value, soBeginning); }
  virtual Int64 Size();
  virtual void SetSize(Int64 NewSize);
  // Copies Count bytes from Source's position; Count 0 copies the whole of
  // Source from its start. Returns the number of bytes copied.
  Int64 CopyFrom(TStream* Source, Int64 Count);
  // The bytes from the position to the end.
  TBytes ReadAll();
};

// A stream in memory.
class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override { return Int64(FData.size()); }
  void SetSize(Int64 NewSize) override;
  char* Memory() { return FData.data(); }
  const char* Memory() const { return FData.data(); }
  void Clear();
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream);
  void LoadFromFile(const String& FileName);
  // Writes the content through a temporary file and a rename.
  void SaveToFile(const String& FileName);

protected:
  std::vector<char> FData;
  Int64 FPosition = 0;
};

// A memory stream over bytes.
class TBytesStream : public TMemoryStream {
public:
  explicit TBytesStream(const TBytes& ABytes = TBytes());
  // The content (Size bytes).
  TBytes Bytes() const { return TBytes(FData.data(), qsizetype(FData.size())); }
};

// A memory stream over text in an encoding (UTF-8 unless told otherwise).
class TStringStream : public TBytesStream {
public:
  explicit TStringStream(const String& AString = String(), TEncoding* AEncoding = nullptr);
  explicit TStringStream(const TBytes& ABytes, TEncoding* AEncoding = nullptr);
  TEncoding* Encoding() const { return FEncoding; }
  // The whole content decoded.
  String DataString() const;
  // Reads Count bytes from the position and decodes them.
  String ReadString(Int64 Count);
  // Writes S, encoded, at the position.
  void WriteString(const String& S);

private:
  TEncoding* FEncoding;
};

// A stream over a file. The share modes are kept as advisory locks among the
// streams of this and other cooperating programs (fmShareExclusive and
// fmShareDenyWrite/fmShareDenyRead refuse an open that conflicts).
class THandleStream : public TStream {
public:
  explicit THandleStream(int AHandle) : FHandle(AHandle) {}
  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  void SetSize(Int64 NewSize) override;
  int Handle() const { return FHandle; }

protected:
  int FHandle;
};

class TFileStream : public THandleStream {
public:
  // Mode: fmCreate (create or empty the file) or fmOpenRead/fmOpenWrite/
  // fmOpenReadWrite, or-ed with a share mode. Raises EFCreateError / EFOpenError
  // naming the file.
  TFileStream(const String& AFileName, Word Mode);
  ~TFileStream() override;
  const String& FileName() const { return FFileName; }

private:
  String FFileName;
};

// ---- string lists ----------------------------------------------------------

class TStringList;

// One line of a TStringList.
struct TStringItem {
  String Str;
  TObject* Obj = nullptr;
};
Q_DECLARE_TYPEINFO(TStringItem, Q_RELOCATABLE_TYPE);

enum TDuplicates { dupIgnore, dupAccept, dupError };
using TStringListSortCompare = std::function<int(TStringList* List, int Index1, int Index2)>;

// The lines of a text as a string list takes them (TStrings::SetText): split
// at CR LF, LF and CR, where a final line break ends the last line and adds
// none; "a\r\nb\r\n" and "a\r\nb" both give a and b, an empty text no line.
// Breaks (optional) receives the line break that ends each line as it stands
// in the text ("\r\n", "\n" or "\r"; empty for a last line without one), so
// that the lines joined each with its break give the text again.
QStringList SplitTextLines(const String& Value, QStringList* Breaks = nullptr);
// The parts of a text between its line breaks (CR LF, LF or CR): the lines it
// shows, so "a\r\n" gives a and an empty last line, an empty text one empty line.
QStringList SplitAtLineBreaks(const String& Value);

// An ordered list of strings, each with an object pointer. Descendants store the
// lines (Get, Count, Insert, Delete, Clear, and Put/GetObject/PutObject when they
// keep those); everything else is built on them.
class TStrings : public TPersistent {
public:
  TStrings() = default;

  virtual int Count() const = 0;
  String Strings(int Index) const { return Get(Index); }
  void SetStrings(int Index, const String& S) { Put(Index, S); }
  String operator[](int Index) const { return Get(Index); }
  TObject* Objects(int Index) const { return GetObject(Index); }
  void SetObjects(int Index, TObject* AObject) { PutObject(Index, AObject); }

  virtual int Add(const String& S);
  virtual int AddObject(const String& S, TObject* AObject);
  virtual void Insert(int Index, const String& S) = 0;
  virtual void InsertObject(int Index, const String& S, TObject* AObject);
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;
  virtual void Move(int CurIndex, int NewIndex);
  virtual void Exchange(int Index1, int Index2);
  virtual int IndexOf(const String& S) const;
  // First line whose name (the part before NameValueSeparator) is Name.
  virtual int IndexOfName(const String& Name) const;
  virtual int IndexOfObject(TObject* AObject) const;
  virtual void AddStrings(TStrings* Strings);
  void AddStrings(const QStringList& Strings);
  void Assign(TPersistent* Source) override;
  QStringList ToStringList() const;

  // Changes between BeginUpdate and the outermost EndUpdate are reported once.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // Names and values of "name=value" lines.
  String Names(int Index) const;
  String Values(const String& Name) const;
  // Sets the value of the line named Name, adding it when missing; an empty
  // Value deletes the line.
  void SetValues(const String& Name, const String& Value);
  String ValueFromIndex(int Index) const;
  void SetValueFromIndex(int Index, const String& Value);
  QChar NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(QChar Value) { FNameValueSeparator = Value; }

  // The lines, each followed by LineBreak (CR LF unless set). Setting splits at
  // CR LF, LF and CR; a final break adds no line.
  virtual String Text() const;
  virtual void SetText(const String& Value);
  const String& LineBreak() const { return FLineBreak; }
  void SetLineBreak(const String& Value) { FLineBreak = Value; }
  // Whether Text (and so a saved file) ends the last line with LineBreak too
  // (default); when false the last line has none.
  bool TrailingLineBreak() const { return FTrailingLineBreak; }
  void SetTrailingLineBreak(bool Value) { FTrailingLineBreak = Value; }

  // The lines joined by Delimiter; lines holding blanks, the delimiter or the
  // quote character are quoted (not blanks with StrictDelimiter). Reading splits
  // at Delimiter and, without StrictDelimiter, at blanks outside quotes.
  String DelimitedText() const;
  void SetDelimitedText(const String& Value);
  // DelimitedText with ',' and '"', blanks separating.
  String CommaText() const;
  void SetCommaText(const String& Value);
  QChar Delimiter() const { return FDelimiter; }
  void SetDelimiter(QChar Value) { FDelimiter = Value; }
  QChar QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(QChar Value) { FQuoteChar = Value; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool Value) { FStrictDelimiter = Value; }

  // Reading detects the encoding (byte-order mark, else UTF-8 when valid, else
  // the legacy code page) unless one is given; the encoding, mark and line break
  // found are used again when the list is saved without an encoding.
  void LoadFromFile(const String& FileName, TEncoding* AEncoding = nullptr);
  void LoadFromStream(TStream* Stream, TEncoding* AEncoding = nullptr);
  // Saving writes through a temporary file and a rename.
  void SaveToFile(const String& FileName, TEncoding* AEncoding = nullptr) const;
  void SaveToStream(TStream* Stream, TEncoding* AEncoding = nullptr) const;
  // The encoding read or last set (nullptr: none yet).
  TEncoding* Encoding() const { return FFormat.Encoding; }
  // Whether the text last read ended its last line with a line break (true
  // before anything is read and for an empty text); TrailingLineBreak set to
  // it writes the text back ending as it was read.
  bool ReadWithFinalLineBreak() const { return FFormat.FinalLineBreak; }
  // Whether an explicitly given encoding is written with its byte-order mark.
  bool WriteBOM() const { return FWriteBOM; }
  void SetWriteBOM(bool Value) { FWriteBOM = Value; }

protected:
  virtual String Get(int Index) const = 0;
  virtual void Put(int Index, const String& S);
  virtual TObject* GetObject(int Index) const { return nullptr; }
  virtual void PutObject(int Index, TObject* AObject) {}
  virtual void SetUpdateState(bool Updating) {}
  // Compares two lines as the list's rules want (letter case ignored here).
  virtual int CompareStrings(const String& S1, const String& S2) const;
  // Replaces every line by Lines (SetText, loading).
  virtual void SetLines(const QStringList& Lines);
  [[noreturn]] void Error(const String& Msg, int Data) const;
  QByteArray EncodedText(TEncoding* AEncoding) const;

private:
  int FUpdateCount = 0;
  QChar FNameValueSeparator = u'=';
  QChar FDelimiter = u',';
  QChar FQuoteChar = u'"';
  bool FStrictDelimiter = false;
  bool FWriteBOM = true;
  bool FTrailingLineBreak = true;
  String FLineBreak = QStringLiteral("\r\n");
  TTextFormat FFormat;
};

// The string list: lines in memory, optionally kept sorted.
class TStringList : public TStrings {
public:
  explicit TStringList(bool AOwnsObjects = false) : FOwnsObjects(AOwnsObjects) {}
  ~TStringList() override;

  int Count() const override { return int(FList.size()); }
  int Add(const String& S) override;
  int AddObject(const String& S, TObject* AObject) override;
  void Insert(int Index, const String& S) override;
  void InsertObject(int Index, const String& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  void Move(int CurIndex, int NewIndex) override;
  void Exchange(int Index1, int Index2) override;
  int IndexOf(const String& S) const override;
  int IndexOfName(const String& Name) const override;
  void Assign(TPersistent* Source) override;
  String Text() const override;
  void SetText(const String& Value) override;

  // Looks S up in a sorted list: true when found, Index the position of the
  // (first) match or where S would go.
  virtual bool Find(const String& S, int& Index) const;
  virtual void Sort();
  virtual void CustomSort(TStringListSortCompare Compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  // The list frees the objects of lines it deletes, and all of them at the end.
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

protected:
  String Get(int Index) const override;
  void Put(int Index, const String& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  void SetUpdateState(bool Updating) override;
  int CompareStrings(const String& S1, const String& S2) const override;
  void SetLines(const QStringList& Lines) override;
  virtual void Changed();
  virtual void Changing();
  virtual void InsertItem(int Index, const String& S, TObject* AObject);

private:
  using TItem = TStringItem;
  void CheckIndex(int Index) const;
  void CheckNotSorted() const;
  bool SameString(QStringView A, const String& B) const;
  QList<TItem> FList;
  bool FSorted = false;
  bool FCaseSensitive = false;
  bool FOwnsObjects = false;
  TDuplicates FDuplicates = dupIgnore;
};
