inherited vDBFilterSaverForm: TvDBFilterSaverForm
  BorderStyle = bsSizeable
  Caption = 'Stored filters'
  ClientHeight = 312
  ClientWidth = 467
  HelpFile = 'vdbfiltersaver.htm'
  OnActivate = FormActivate
  OnClose = FormClose
  PixelsPerInch = 96
  TextHeight = 13
  inherited vDlgImgEna: TvImageListEx
    StoreToDFM = False
  end
  inherited vDlgImgDis: TvImageListEx
    StoreToDFM = False
  end
  object pBottom: TPanel
    Left = 0
    Top = 271
    Width = 467
    Height = 41
    Align = alBottom
    BevelOuter = bvNone
    ParentColor = True
    TabOrder = 1
    object btDel: TvButton
      Left = 8
      Top = 8
      Width = 97
      Height = 25
      Hint = 'Delete selected filter'
      Caption = 'Delete'
      ImageIndex = 30
      ImageMargins.Left = 4
      Images = vDlgImgEna
      ImagesDisabled = vDlgImgDis
      TabOrder = 0
      OnClick = btDelClick
    end
    object btUse: TvButton
      Left = 112
      Top = 8
      Width = 97
      Height = 25
      Hint = 'Set selected filter'
      Caption = 'Use filter'
      ImageIndex = 28
      ImageMargins.Left = 4
      Images = vDlgImgEna
      ImagesDisabled = vDlgImgDis
      TabOrder = 1
      OnClick = btUseClick
    end
    object Panel1: TPanel
      Left = 352
      Top = 0
      Width = 115
      Height = 41
      Align = alRight
      BevelOuter = bvNone
      ParentColor = True
      TabOrder = 2
      object btClose: TvButton
        Left = 10
        Top = 8
        Width = 97
        Height = 25
        Hint = 'Close form'
        Cancel = True
        Caption = 'Close'
        ImageIndex = 2
        ImageMargins.Left = 4
        Images = vDlgImgEna
        ImagesDisabled = vDlgImgDis
        TabOrder = 0
        OnClick = btCloseClick
      end
    end
  end
  object sgFilter: TvStringGridEd
    Left = 0
    Top = 0
    Width = 467
    Height = 271
    Align = alClient
    ColCount = 3
    DefaultRowHeight = 18
    FixedCols = 0
    RowCount = 2
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goEditing]
    TabOrder = 0
    OnDblClick = sgFilterDblClick
    Columns = <
      item
        Alignment = taCenter
        Width = 15
      end
      item
        TitleCaption = 'Filter name'
        Width = 115
      end
      item
        TitleCaption = 'Filter condition'
        Width = 236
      end>
  end
  object GridsPropSave: TGridsPropSave
    Components.Strings = (
      'sgFilter')
    PropSaveMain = vDlgPropSave
    StoreMetrix = False
    OnGetKeyString = GridsPropSaveGetKeyString
    Left = 136
    Top = 8
  end
end
