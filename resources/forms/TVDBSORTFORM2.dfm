inherited vDBSortForm2: TvDBSortForm2
  BorderStyle = bsSizeable
  Caption = 'Record sorting'
  ClientHeight = 312
  ClientWidth = 520
  Constraints.MinHeight = 340
  Constraints.MinWidth = 520
  HelpFile = 'vdbsort2.htm'
  OnClose = FormClose
  OnCreate = FormCreate
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  inherited vDlgImgEna: TvImageListEx
    StoreToDFM = False
  end
  inherited vDlgPropSave: TPropSaveMain
    PropSaveEvents = pseNone
  end
  inherited vDlgImgDis: TvImageListEx
    StoreToDFM = False
  end
  object Label1: TLabel
    Left = 8
    Top = 8
    Width = 85
    Height = 13
    Caption = 'Sorting criteria:'
  end
  object grSort: TvStringGridEd
    Left = 8
    Top = 24
    Width = 260
    Height = 240
    Anchors = [akLeft, akTop, akBottom]
    ColCount = 3
    DefaultRowHeight = 18
    FixedCols = 0
    RowCount = 2
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goEditing]
    TabOrder = 0
    OnSetEditText = grSortSetEditText
    Columns = <
      item
        Alignment = taRightJustify
        ReadOnly = True
        Width = 15
      end
      item
        ButtonStyle = sgbDropDownList
        TitleCaption = 'Field'
        Width = 153
      end
      item
        ButtonStyle = sgbCheckbox
        CheckBoxTrueValue = '1'
        TitleAlignment = taCenter
        TitleCaption = 'Descending'
        Width = 69
      end>
  end
  object btUp: TvButton
    Left = 274
    Top = 24
    Width = 32
    Height = 25
    Hint = 'Move selected field up'
    ImageIndex = 7
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 1
    OnClick = btUpClick
  end
  object btDown: TvButton
    Left = 274
    Top = 54
    Width = 32
    Height = 25
    Hint = 'Move selected field down'
    ImageIndex = 8
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 2
    OnClick = btDownClick
  end
  object btDel: TvButton
    Left = 274
    Top = 92
    Width = 32
    Height = 25
    Hint = 'Delete selected row'
    ImageIndex = 20
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 3
    OnClick = btDelClick
  end
  object btDelAll: TvButton
    Left = 274
    Top = 122
    Width = 32
    Height = 25
    Hint = 'Delete all rows'
    ImageIndex = 21
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 4
    OnClick = btDelAllClick
  end
  object btSave: TvButton
    Left = 274
    Top = 174
    Width = 32
    Height = 25
    Hint = 'Save sorting'
    Caption = '>>'
    ImageIndex = 5
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 5
    OnClick = btSaveClick
  end
  object Label2: TLabel
    Left = 314
    Top = 8
    Width = 76
    Height = 13
    Caption = 'Saved sorting:'
  end
  object lbSavedSort: TListBox
    Left = 314
    Top = 24
    Width = 160
    Height = 240
    Anchors = [akLeft, akTop, akRight, akBottom]
    ItemHeight = 13
    TabOrder = 6
    OnClick = lbSavedSortClick
    OnDblClick = lbSavedSortDblClick
  end
  object btDelSort: TvButton
    Left = 480
    Top = 24
    Width = 32
    Height = 25
    Hint = 'Delete selected row'
    Anchors = [akTop, akRight]
    ImageIndex = 20
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 7
    OnClick = btDelSortClick
  end
  object btOk: TvButton
    Left = 308
    Top = 276
    Width = 97
    Height = 25
    Hint = 'Use selected sorting'
    Anchors = [akRight, akBottom]
    Caption = 'Ok'
    Default = True
    ImageIndex = 0
    ImageMargins.Left = 4
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 8
    OnClick = btOkClick
  end
  object btCancel: TvButton
    Left = 413
    Top = 276
    Width = 97
    Height = 25
    Hint = 'Cancel changes'
    Anchors = [akRight, akBottom]
    Cancel = True
    Caption = 'Cancel'
    ImageIndex = 1
    ImageMargins.Left = 4
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    ModalResult = 2
    TabOrder = 9
  end
  object str: TvStringsHolder
    Left = 40
    Top = 280
  end
  object PSSaveSort: TPropSaveMain
    FormSavePos = False
    PropSaveEvents = pseNone
    Left = 72
    Top = 280
  end
  object GridsPropSave1: TGridsPropSave
    Components.Strings = (
      'grSort')
    PropSaveMain = PSSaveSort
    StoreMetrix = False
    OnGetKeyString = GridsPropSave1GetKeyString
    Left = 104
    Top = 280
  end
end
