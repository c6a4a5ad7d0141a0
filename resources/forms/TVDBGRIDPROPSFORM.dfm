inherited vDBGridPropsForm: TvDBGridPropsForm
  BorderStyle = bsSizeable
  Caption = 'Table properties'
  ClientHeight = 500
  ClientWidth = 620
  Constraints.MinHeight = 520
  Constraints.MinWidth = 620
  HelpFile = 'vdbgridprops.htm'
  OnResize = FormResize
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  inherited vDlgImgEna: TvImageListEx
    StoreToDFM = False
  end
  inherited vDlgImgDis: TvImageListEx
    StoreToDFM = False
  end
  object gbProps: TGroupBox
    Left = 8
    Top = 8
    Width = 376
    Height = 448
    Caption = ' Table look: '
    TabOrder = 0
    object lTitleLines: TLabel
      Left = 12
      Top = 24
      Width = 102
      Height = 13
      Caption = 'Title row height:'
    end
    object eTitleLines: TvEditNum
      Left = 130
      Top = 20
      Width = 50
      Height = 21
      MinValue = 1
      MaxValue = 5
      TabOrder = 0
      OnChange = NumberChange
    end
    object lRowLines: TLabel
      Left = 12
      Top = 50
      Width = 96
      Height = 13
      Caption = 'Data row height:'
    end
    object eRowLines: TvEditNum
      Left = 130
      Top = 46
      Width = 50
      Height = 21
      MinValue = 1
      MaxValue = 10
      TabOrder = 1
      OnChange = NumberChange
    end
    object btFontTitle: TvButton
      Left = 200
      Top = 18
      Width = 160
      Height = 25
      Caption = 'Title row font'
      ImageIndex = 15
      ImageMargins.Left = 4
      Images = vDlgImgEna
      ImagesDisabled = vDlgImgDis
      TabOrder = 2
      OnClick = btFontTitleClick
    end
    object btFont: TvButton
      Left = 200
      Top = 46
      Width = 160
      Height = 25
      Caption = 'Text font'
      ImageIndex = 15
      ImageMargins.Left = 4
      Images = vDlgImgEna
      ImagesDisabled = vDlgImgDis
      TabOrder = 3
      OnClick = btFontClick
    end
    object chRowLines: TCheckBox
      Left = 12
      Top = 80
      Width = 180
      Height = 17
      Caption = 'Show horizontal lines'
      TabOrder = 4
      OnClick = chRowLinesClick
    end
    object chRowLineDot: TCheckBox
      Left = 12
      Top = 104
      Width = 180
      Height = 17
      Caption = 'Dotted line'
      TabOrder = 5
      OnClick = RowLineChange
    end
    object cbColorDataLine: TColorBox
      Left = 200
      Top = 102
      Width = 160
      Height = 22
      ColorStyle = [cbStandardColors, cbExtendedColors, cbSystemColors, cbIncludeNone, cbCustomColor, cbPrettyNames]
      TabOrder = 6
      OnChange = RowLineChange
    end
    object chColoredOdd: TCheckBox
      Left = 12
      Top = 130
      Width = 180
      Height = 17
      Caption = 'Colored even rows'
      TabOrder = 7
      OnClick = ColoredOddChange
    end
    object cbColorOdd: TColorBox
      Left = 200
      Top = 128
      Width = 160
      Height = 22
      ColorStyle = [cbStandardColors, cbExtendedColors, cbSystemColors, cbIncludeNone, cbCustomColor, cbPrettyNames]
      TabOrder = 8
      OnChange = ColoredOddChange
    end
    object chColorActiveRow: TCheckBox
      Left = 12
      Top = 156
      Width = 180
      Height = 17
      Caption = 'Colored active row'
      TabOrder = 9
      OnClick = ActiveRowChange
    end
    object cbColorActiveRow: TColorBox
      Left = 200
      Top = 154
      Width = 160
      Height = 22
      ColorStyle = [cbStandardColors, cbExtendedColors, cbSystemColors, cbIncludeNone, cbCustomColor, cbPrettyNames]
      TabOrder = 10
      OnChange = ActiveRowChange
    end
    object chActiveRowGradient: TCheckBox
      Left = 28
      Top = 180
      Width = 160
      Height = 17
      Caption = 'Color gradient'
      TabOrder = 11
      OnClick = OptionCheckClick
    end
    object chFontFiltered: TCheckBox
      Left = 12
      Top = 204
      Width = 180
      Height = 17
      Caption = 'Filtered record font'
      TabOrder = 12
      OnClick = FilteredChange
    end
    object cbColorFiltered: TColorBox
      Left = 200
      Top = 202
      Width = 160
      Height = 22
      ColorStyle = [cbStandardColors, cbExtendedColors, cbSystemColors, cbIncludeNone, cbCustomColor, cbPrettyNames]
      TabOrder = 13
      OnChange = FilteredChange
    end
    object chGradient: TCheckBox
      Left = 12
      Top = 230
      Width = 180
      Height = 17
      Caption = 'Use gradient for title'
      TabOrder = 14
      OnClick = chGradientClick
    end
    object pGradFrom: TPanel
      Left = 200
      Top = 228
      Width = 50
      Height = 21
      BevelOuter = bvLowered
      ParentBackground = False
      TabOrder = 15
      OnClick = GradPanelClick
    end
    object lGradFromTo: TLabel
      Left = 256
      Top = 230
      Width = 54
      Height = 13
      Caption = 'from - to'
    end
    object pGradTo: TPanel
      Left = 310
      Top = 228
      Width = 50
      Height = 21
      BevelOuter = bvLowered
      ParentBackground = False
      TabOrder = 16
      OnClick = GradPanelClick
    end
    object lStyle: TLabel
      Left = 12
      Top = 260
      Width = 132
      Height = 13
      Caption = 'Set colors from style:'
    end
    object cbStyle: TComboBox
      Left = 200
      Top = 256
      Width = 160
      Height = 21
      Style = csDropDownList
      TabOrder = 17
      OnChange = cbStyleChange
    end
    object lBkColor: TLabel
      Left = 12
      Top = 288
      Width = 102
      Height = 13
      Caption = 'Background color:'
    end
    object cbBkColor: TColorBox
      Left = 200
      Top = 284
      Width = 160
      Height = 22
      ColorStyle = [cbStandardColors, cbExtendedColors, cbSystemColors, cbIncludeNone, cbCustomColor, cbPrettyNames]
      TabOrder = 18
      OnChange = cbBkColorChange
    end
    object chColorRec: TCheckBox
      Left = 12
      Top = 316
      Width = 230
      Height = 17
      Caption = 'Highlight records according data'
      TabOrder = 19
      OnClick = OptionCheckClick
    end
    object btColorRec: TvHTMLLabel
      Left = 250
      Top = 318
      Width = 102
      Height = 13
      Caption = '<A NAME=Cond>Set conditions...</A>'
      OnAnchorClick = btColorRecAnchorClick
    end
    object chTitleFilterBtn: TCheckBox
      Left = 12
      Top = 340
      Width = 300
      Height = 17
      Caption = 'Show filter buttons in title row'
      TabOrder = 20
      OnClick = OptionCheckClick
    end
    object chTitleFilterBar: TCheckBox
      Left = 12
      Top = 362
      Width = 300
      Height = 17
      Caption = 'Show text filter in the header'
      TabOrder = 21
      OnClick = OptionCheckClick
    end
    object chFilterPanel: TCheckBox
      Left = 12
      Top = 384
      Width = 300
      Height = 17
      Caption = 'Show footer with filter conditions'
      TabOrder = 22
      OnClick = OptionCheckClick
    end
  end
  object gbColumns: TGroupBox
    Left = 392
    Top = 8
    Width = 220
    Height = 330
    Anchors = [akLeft, akTop, akRight]
    Caption = ' Table columns: '
    TabOrder = 1
    object btColumn: TvButton
      Left = 12
      Top = 20
      Width = 196
      Height = 25
      Caption = 'Edit columns...'
      ImageIndex = 17
      ImageMargins.Left = 4
      Images = vDlgImgEna
      ImagesDisabled = vDlgImgDis
      TabOrder = 0
      OnClick = btColumnClick
    end
    object lFit: TLabel
      Left = 12
      Top = 56
      Width = 132
      Height = 13
      Caption = 'Fit columns to window:'
    end
    object cbAutoWidth: TCheckBox
      Left = 12
      Top = 74
      Width = 196
      Height = 17
      Caption = 'Automatic columns width'
      TabOrder = 1
      OnClick = WidthModeClick
    end
    object cbSameWidth: TCheckBox
      Left = 12
      Top = 96
      Width = 196
      Height = 17
      Caption = 'Same width'
      TabOrder = 2
      OnClick = WidthModeClick
    end
    object btWidthDef: TvButton
      Left = 12
      Top = 122
      Width = 196
      Height = 25
      Caption = 'Set default width'
      TabOrder = 3
      OnClick = btWidthDefClick
    end
    object btWidthData: TvButton
      Left = 12
      Top = 152
      Width = 196
      Height = 25
      Caption = 'Width according data length'
      ImageIndex = 24
      ImageMargins.Left = 4
      Images = vDlgImgEna
      ImagesDisabled = vDlgImgDis
      TabOrder = 4
      OnClick = btWidthDataClick
    end
    object lFreeze: TLabel
      Left = 12
      Top = 190
      Width = 90
      Height = 13
      Caption = 'Freeze columns:'
    end
    object lFixedCount: TLabel
      Left = 24
      Top = 212
      Width = 36
      Height = 13
      Caption = 'Count:'
    end
    object eFixedCols: TvEditNum
      Left = 80
      Top = 208
      Width = 50
      Height = 21
      MinValue = 0
      MaxValue = 10
      TabOrder = 5
      OnChange = NumberChange
    end
    object lFixedColor: TLabel
      Left = 24
      Top = 240
      Width = 36
      Height = 13
      Caption = 'Color:'
    end
    object cbColorFixedCol: TColorBox
      Left = 80
      Top = 236
      Width = 128
      Height = 22
      ColorStyle = [cbStandardColors, cbExtendedColors, cbSystemColors, cbIncludeNone, cbCustomColor, cbPrettyNames]
      TabOrder = 6
      OnChange = cbColorFixedColChange
    end
    object chGroupFields: TCheckBox
      Left = 12
      Top = 274
      Width = 110
      Height = 17
      Caption = 'Group columns'
      TabOrder = 7
      OnClick = OptionCheckClick
    end
    object btGroupSettings: TvHTMLLabel
      Left = 124
      Top = 276
      Width = 84
      Height = 13
      Caption = '<A NAME=Group>Group settings</A>'
      OnAnchorClick = btGroupSettingsAnchorClick
    end
    object chShowMemoContent: TCheckBox
      Left = 12
      Top = 298
      Width = 196
      Height = 17
      Caption = 'Show memo preview'
      TabOrder = 8
      OnClick = chShowMemoContentClick
    end
  end
  object btDefault: TvHTMLLabel
    Left = 8
    Top = 472
    Width = 132
    Height = 13
    Anchors = [akLeft, akBottom]
    Caption = '<A NAME=Default>Set default properties</A>'
    OnAnchorClick = btDefaultAnchorClick
  end
  object btClose: TvButton
    Left = 512
    Top = 466
    Width = 97
    Height = 25
    Hint = 'Close form'
    Anchors = [akRight, akBottom]
    Cancel = True
    Caption = 'Close'
    ImageIndex = 2
    ImageMargins.Left = 4
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 2
    OnClick = btCloseClick
  end
  object FontDialog1: TFontDialog
    Left = 200
    Top = 466
  end
  object ColorDialog1: TColorDialog
    Left = 232
    Top = 466
  end
end
