inherited vDBFilterForm: TvDBFilterForm
  ActiveControl = eValue
  BorderStyle = bsSizeable
  Caption = 'Set filter'
  ClientHeight = 446
  ClientWidth = 600
  Constraints.MinHeight = 470
  Constraints.MinWidth = 600
  HelpFile = 'vdbfilter.htm'
  OnClose = FormClose
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  inherited vDlgImgEna: TvImageListEx
    StoreToDFM = False
  end
  inherited vDlgPropSave: TPropSaveMain
    PropSaveEvents = pseNone
    StdCtrl.Components.Strings = (
      'cbDelQuotes'
      'eValue'
      'chShowRecCount'
      'chCase'
      'eValDate1'
      'eValDate2'
      'eValNum1'
      'eValNum2')
  end
  inherited vDlgImgDis: TvImageListEx
    StoreToDFM = False
  end
  object lCond: TLabel
    Left = 8
    Top = 8
    Width = 96
    Height = 13
    Caption = 'Filter conditions:'
  end
  object eRes: TMemo
    Left = 8
    Top = 24
    Width = 432
    Height = 104
    Hint = 'Enter filter condition'
    Anchors = [akLeft, akTop, akRight]
    ScrollBars = ssVertical
    TabOrder = 0
    OnChange = eResChange
  end
  object chCase: TCheckBox
    Left = 448
    Top = 24
    Width = 144
    Height = 17
    Anchors = [akTop, akRight]
    Caption = 'Case sensitive'
    TabOrder = 1
    OnClick = eResChange
  end
  object cbDelQuotes: TCheckBox
    Left = 448
    Top = 44
    Width = 144
    Height = 17
    Anchors = [akTop, akRight]
    Caption = 'Delete quotes'
    TabOrder = 2
  end
  object chShowRecCount: TCheckBox
    Left = 448
    Top = 64
    Width = 144
    Height = 17
    Anchors = [akTop, akRight]
    Caption = 'Show record count'
    TabOrder = 3
  end
  object btClear: TvButton
    Left = 8
    Top = 134
    Width = 130
    Height = 25
    Hint = 'Clear conditions'
    Caption = 'Delete conditions'
    ImageIndex = 31
    ImageMargins.Left = 4
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 4
    OnClick = btClearClick
  end
  object btTest: TvButton
    Left = 144
    Top = 134
    Width = 80
    Height = 25
    Hint = 'Test of conditions'
    Caption = 'Test'
    Enabled = False
    ImageIndex = 34
    ImageMargins.Left = 4
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 5
    OnClick = btTestClick
  end
  object lTest: TLabel
    Left = 232
    Top = 140
    Width = 3
    Height = 13
  end
  object btLoad: TvButton
    Left = 378
    Top = 134
    Width = 28
    Height = 25
    Hint = 'Load conditions from file'
    Anchors = [akTop, akRight]
    ImageIndex = 32
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 6
    OnClick = btLoadClick
  end
  object btSave: TvButton
    Left = 412
    Top = 134
    Width = 28
    Height = 25
    Hint = 'Save conditions to file'
    Anchors = [akTop, akRight]
    ImageIndex = 33
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 7
    OnClick = btSaveClick
  end
  object GroupBox1: TGroupBox
    Left = 8
    Top = 166
    Width = 584
    Height = 236
    Anchors = [akLeft, akTop, akRight, akBottom]
    Caption = ' Add one condition: '
    TabOrder = 8
    object lFCap: TLabel
      Left = 8
      Top = 18
      Width = 70
      Height = 13
      Caption = 'Field caption:'
    end
    object lFName: TLabel
      Left = 120
      Top = 18
      Width = 58
      Height = 13
      Caption = 'Field name:'
    end
    object lOper: TLabel
      Left = 232
      Top = 18
      Width = 24
      Height = 13
      Caption = 'Sign:'
    end
    object lValue: TLabel
      Left = 392
      Top = 18
      Width = 30
      Height = 13
      Caption = 'Value:'
    end
    object lValue1: TLabel
      Left = 392
      Top = 18
      Width = 57
      Height = 13
      Caption = 'Value from:'
      Visible = False
    end
    object lValue2: TLabel
      Left = 392
      Top = 62
      Width = 45
      Height = 13
      Caption = 'Value to:'
      Visible = False
    end
    object sgPol: TvStringGridEd
      Left = 8
      Top = 34
      Width = 216
      Height = 194
      Hint = 'Fields selection (dblclick for insert of fieldname)'
      Anchors = [akLeft, akTop, akBottom]
      ColCount = 2
      DefaultRowHeight = 18
      FixedCols = 0
      FixedRows = 0
      RowCount = 1
      Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect]
      TabOrder = 0
      OnClick = sgPolClick
      OnDblClick = sgPolDblClick
      OnDragOver = sgPolDragOver
      Columns = <
        item
          TitleCaption = 'Field caption:'
          Width = 110
        end
        item
          TitleCaption = 'Field name:'
          Width = 100
        end>
    end
    object sgSign: TvStringGridEd
      Left = 232
      Top = 34
      Width = 152
      Height = 194
      Hint = 'Sign selection'
      Anchors = [akLeft, akTop, akBottom]
      ColCount = 2
      DefaultRowHeight = 18
      FixedCols = 0
      FixedRows = 0
      RowCount = 1
      Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect]
      TabOrder = 1
      OnClick = sgSignClick
      OnDblClick = sgSignDblClick
      Columns = <
        item
          TitleCaption = 'Sign'
          Width = 110
        end
        item
          TitleCaption = 'Operator'
          Width = 36
        end>
    end
    object eValue: TComboBox
      Left = 392
      Top = 34
      Width = 184
      Height = 21
      Anchors = [akLeft, akTop, akRight]
      TabOrder = 2
    end
    object lblClearHist: TvHTMLLabel
      Left = 480
      Top = 58
      Width = 96
      Height = 13
      Anchors = [akTop, akRight]
      Caption = '<A NAME=Del>Delete</A> history'
      OnAnchorClick = lblClearHistAnchorClick
    end
    object eValNum1: TvEditNum
      Left = 392
      Top = 34
      Width = 120
      Height = 21
      Style = enFloat
      TabOrder = 3
      Visible = False
    end
    object eValNum2: TvEditNum
      Left = 392
      Top = 78
      Width = 120
      Height = 21
      Style = enFloat
      TabOrder = 4
      Visible = False
    end
    object eValDate1: TDateTimePicker
      Left = 392
      Top = 34
      Width = 120
      Height = 21
      TabOrder = 5
      Visible = False
    end
    object eValDate2: TDateTimePicker
      Left = 392
      Top = 78
      Width = 120
      Height = 21
      TabOrder = 6
      Visible = False
    end
    object ToolBarPeriod: TToolBar
      Left = 518
      Top = 76
      Width = 58
      Height = 24
      Align = alNone
      Anchors = [akTop, akRight]
      Images = vDlgImgEna
      TabOrder = 7
      Visible = False
      object btPeriod: TToolButton
        Left = 0
        Top = 0
        Hint = 'Set period'
        Caption = 'Set period'
        DropdownMenu = pmPeriod
        ImageIndex = 46
        Style = tbsDropDown
      end
    end
    object rbValTrue: TRadioButton
      Left = 392
      Top = 36
      Width = 80
      Height = 17
      Caption = 'Yes'
      Checked = True
      TabOrder = 8
      TabStop = True
      Visible = False
    end
    object rbValFalse: TRadioButton
      Left = 392
      Top = 56
      Width = 80
      Height = 17
      Caption = 'No'
      TabOrder = 9
      Visible = False
    end
    object rgAndOr: TRadioGroup
      Left = 392
      Top = 108
      Width = 184
      Height = 40
      Hint = 'Logical operator'
      Anchors = [akLeft, akTop, akRight]
      Caption = ' Logical operator '
      Columns = 2
      Items.Strings = (
        'AND'
        'OR')
      ItemIndex = 0
      TabOrder = 10
    end
    object btAdd: TvButton
      Left = 392
      Top = 160
      Width = 184
      Height = 25
      Hint = 'Add condition (uses selected field, sign and value)'
      Anchors = [akLeft, akTop, akRight]
      Caption = 'Add condition'
      ImageIndex = 29
      ImageMargins.Left = 4
      Images = vDlgImgEna
      ImagesDisabled = vDlgImgDis
      TabOrder = 11
      OnClick = btAddClick
    end
    object btAddOk: TvButton
      Left = 392
      Top = 192
      Width = 184
      Height = 25
      Hint = 'Enter condition and use filter.'
      Anchors = [akLeft, akTop, akRight]
      Caption = 'Enter condition and OK'
      ImageIndex = 28
      ImageMargins.Left = 4
      Images = vDlgImgEna
      ImagesDisabled = vDlgImgDis
      TabOrder = 12
      OnClick = btAddClick
    end
  end
  object btOk: TvButton
    Left = 384
    Top = 412
    Width = 100
    Height = 25
    Hint = 'Use entered filter'
    Anchors = [akRight, akBottom]
    Caption = 'Ok'
    Default = True
    ImageIndex = 0
    ImageMargins.Left = 4
    Images = vDlgImgEna
    ImagesDisabled = vDlgImgDis
    TabOrder = 9
    OnClick = btOkClick
  end
  object btCancel: TvButton
    Left = 492
    Top = 412
    Width = 100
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
    TabOrder = 10
  end
  object lbSignText: TListBox
    Left = 8
    Top = 412
    Width = 20
    Height = 20
    Items.Strings = (
      'contain'
      'start with'
      'is equal'
      'is not equal'
      'is greater'
      'is greater or equal'
      'is smaller'
      'is smaller or equal')
    TabOrder = 11
    Visible = False
  end
  object lbOperText: TListBox
    Left = 8
    Top = 412
    Width = 20
    Height = 20
    Items.Strings = (
      'LIKE'
      'LIKE'
      '='
      '<>'
      '>'
      '>='
      '<'
      '<=')
    TabOrder = 11
    Visible = False
  end
  object lbSignNum: TListBox
    Left = 8
    Top = 412
    Width = 20
    Height = 20
    Items.Strings = (
      'is equal'
      'is not equal'
      'is greater'
      'is greater or equal'
      'is smaller'
      'is smaller or equal'
      'is between')
    TabOrder = 11
    Visible = False
  end
  object lbOperNum: TListBox
    Left = 8
    Top = 412
    Width = 20
    Height = 20
    Items.Strings = (
      '='
      '<>'
      '>'
      '>='
      '<'
      '<='
      ' - ')
    TabOrder = 11
    Visible = False
  end
  object OpenDlg: TOpenDialog
    DefaultExt = 'flt'
    Filter = 'Filter conditions (*.flt)|*.flt'
    Left = 40
    Top = 400
  end
  object SaveDlg: TSaveDialog
    DefaultExt = 'flt'
    Filter = 'Filter conditions (*.flt)|*.flt'
    Options = [ofOverwritePrompt, ofHideReadOnly, ofEnableSizing]
    Left = 72
    Top = 400
  end
  object pmPeriod: TPopupMenu
    Left = 104
    Top = 400
    object mnDay: TMenuItem
      Caption = 'Day'
      object rDay1: TMenuItem
        Tag = -1
        Caption = 'Yesterday'
      end
      object rDay2: TMenuItem
        Tag = 0
        Caption = 'Today'
      end
      object rDay3: TMenuItem
        Tag = 1
        Caption = 'Tomorrow'
      end
      object N1: TMenuItem
        Caption = '-'
      end
      object aDay1: TMenuItem
        Tag = 1
        Caption = 'First day of the month'
      end
      object aDay2: TMenuItem
        Tag = 0
        Caption = 'Last day of the month'
      end
    end
    object mnWeek: TMenuItem
      Caption = 'Week'
      object rWeek1: TMenuItem
        Tag = -1
        Caption = 'Last'
      end
      object rWeek2: TMenuItem
        Tag = 0
        Caption = 'This'
      end
      object rWeek3: TMenuItem
        Tag = 1
        Caption = 'Next'
      end
    end
    object mnMonth: TMenuItem
      Caption = 'Month'
      object rMonth1: TMenuItem
        Tag = -1
        Caption = 'Last'
      end
      object rMonth2: TMenuItem
        Tag = 0
        Caption = 'This'
      end
      object rMonth3: TMenuItem
        Tag = 1
        Caption = 'Next'
      end
      object N2: TMenuItem
        Caption = '-'
      end
      object aMonth1: TMenuItem
        Tag = 1
        Caption = 'aMonth1'
      end
      object aMonth2: TMenuItem
        Tag = 2
        Caption = 'aMonth2'
      end
      object aMonth3: TMenuItem
        Tag = 3
        Caption = 'aMonth3'
      end
      object aMonth4: TMenuItem
        Tag = 4
        Caption = 'aMonth4'
      end
      object aMonth5: TMenuItem
        Tag = 5
        Caption = 'aMonth5'
      end
      object aMonth6: TMenuItem
        Tag = 6
        Caption = 'aMonth6'
      end
      object aMonth7: TMenuItem
        Tag = 7
        Caption = 'aMonth7'
      end
      object aMonth8: TMenuItem
        Tag = 8
        Caption = 'aMonth8'
      end
      object aMonth9: TMenuItem
        Tag = 9
        Caption = 'aMonth9'
      end
      object aMonth10: TMenuItem
        Tag = 10
        Caption = 'aMonth10'
      end
      object aMonth11: TMenuItem
        Tag = 11
        Caption = 'aMonth11'
      end
      object aMonth12: TMenuItem
        Tag = 12
        Caption = 'aMonth12'
      end
    end
    object mnQuarter: TMenuItem
      Caption = 'Quarter'
      object rQuarter1: TMenuItem
        Tag = -1
        Caption = 'Last'
      end
      object rQuarter2: TMenuItem
        Tag = 0
        Caption = 'This'
      end
      object rQuarter3: TMenuItem
        Tag = 1
        Caption = 'Next'
      end
      object N3: TMenuItem
        Caption = '-'
      end
      object aQuarter1: TMenuItem
        Tag = 1
        Caption = 'I.'
      end
      object aQuarter2: TMenuItem
        Tag = 2
        Caption = 'II.'
      end
      object aQuarter3: TMenuItem
        Tag = 3
        Caption = 'III.'
      end
      object aQuarter4: TMenuItem
        Tag = 4
        Caption = 'IV.'
      end
    end
    object mnHalf: TMenuItem
      Caption = 'Semester'
      object rHalf1: TMenuItem
        Tag = -1
        Caption = 'Last'
      end
      object rHalf2: TMenuItem
        Tag = 0
        Caption = 'This'
      end
      object rHalf3: TMenuItem
        Tag = 1
        Caption = 'Next'
      end
      object N4: TMenuItem
        Caption = '-'
      end
      object aHalf1: TMenuItem
        Tag = 1
        Caption = 'I.'
      end
      object aHalf2: TMenuItem
        Tag = 2
        Caption = 'II.'
      end
    end
    object mnYear: TMenuItem
      Caption = 'Year'
      object rYear1: TMenuItem
        Tag = -1
        Caption = 'Last'
      end
      object rYear2: TMenuItem
        Tag = 0
        Caption = 'This'
      end
      object rYear3: TMenuItem
        Tag = 1
        Caption = 'Next'
      end
      object N5: TMenuItem
        Caption = '-'
      end
      object aYear1: TMenuItem
        Tag = -5
        Caption = 'aYear1'
      end
      object aYear2: TMenuItem
        Tag = -4
        Caption = 'aYear2'
      end
      object aYear3: TMenuItem
        Tag = -3
        Caption = 'aYear3'
      end
      object aYear4: TMenuItem
        Tag = -2
        Caption = 'aYear4'
      end
      object aYear5: TMenuItem
        Tag = -1
        Caption = 'aYear5'
      end
      object aYear6: TMenuItem
        Tag = 0
        Caption = 'aYear6'
      end
      object aYear7: TMenuItem
        Tag = 1
        Caption = 'aYear7'
      end
      object aYear8: TMenuItem
        Tag = 2
        Caption = 'aYear8'
      end
      object aYear9: TMenuItem
        Tag = 3
        Caption = 'aYear9'
      end
      object aYear10: TMenuItem
        Tag = 4
        Caption = 'aYear10'
      end
      object aYear11: TMenuItem
        Tag = 5
        Caption = 'aYear11'
      end
    end
    object mnOther: TMenuItem
      Caption = 'Other period'
      object rOther1: TMenuItem
        Tag = -1
        Caption = 'Since the beginning of the month until today'
      end
      object rOther2: TMenuItem
        Tag = -2
        Caption = 'Since the beginning of the quarter until today'
      end
      object rOther3: TMenuItem
        Tag = -3
        Caption = 'Since the beginning of the semester until today'
      end
      object rOther4: TMenuItem
        Tag = -4
        Caption = 'Since the beginning of the year until today'
      end
      object N6: TMenuItem
        Caption = '-'
      end
      object rOther5: TMenuItem
        Tag = 1
        Caption = 'Between now and the end of the month'
      end
      object rOther6: TMenuItem
        Tag = 2
        Caption = 'Between now and the end of the quarter'
      end
      object rOther7: TMenuItem
        Tag = 3
        Caption = 'Between now and the end of semester'
      end
      object rOther8: TMenuItem
        Tag = 4
        Caption = 'Between now and the end of the year'
      end
    end
  end
end
