inherited vDBGridFilterCondForm: TvDBGridFilterCondForm
  Caption = 'Filter'
  ClientHeight = 196
  ClientWidth = 355
  OnCreate = FormCreate
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  inherited pBottom: TPanel
    Top = 155
    Width = 355
    inherited pBottomRight: TPanel
      Left = 138
      inherited btOk: TvButton
        OnClick = btOkClick
      end
    end
  end
  object pc: TPageControl
    Left = 0
    Top = 0
    Width = 355
    Height = 155
    ActivePage = tsText
    Align = alClient
    Style = tsButtons
    TabOrder = 1
    object tsNum: TTabSheet
      TabVisible = False
      object lbSignNum_nostore: TListBox
        Left = 8
        Top = 24
        Width = 145
        Height = 121
        ItemHeight = 13
        Items.Strings = (
        'is equal'
        'is not equal'
        'is greater'
        'is greater or equal'
        'is smaller'
        'is smaller or equal'
        'is between')
        TabOrder = 0
        OnClick = lbSignNum_nostoreClick
      end
      object lblNumType: TLabel
        Left = 8
        Top = 6
        Width = 100
        Height = 13
        Caption = 'Type of comparison:'
      end
      object lblValNum1: TLabel
        Left = 168
        Top = 6
        Width = 100
        Height = 13
        Caption = 'Value:'
      end
      object lblValNum2: TLabel
        Left = 168
        Top = 54
        Width = 100
        Height = 13
        Caption = 'and:'
      end
      object eValNum1: TvEditNum
        Left = 168
        Top = 24
        Width = 169
        Height = 21
        Style = enFloat
        TabOrder = 1
        OnChange = eValNum1Change
      end
      object eValNum2: TvEditNum
        Left = 168
        Top = 72
        Width = 169
        Height = 21
        Style = enFloat
        TabOrder = 2
        OnChange = eValNum1Change
      end
    end
    object tsText: TTabSheet
      TabVisible = False
      object lbSignText_nostore: TListBox
        Left = 8
        Top = 24
        Width = 145
        Height = 121
        ItemHeight = 13
        Items.Strings = (
        'is equal'
        'is not equal'
        'begin '
        'contain')
        TabOrder = 0
        OnClick = cbValText1_nostoreChange
      end
      object lblTextType: TLabel
        Left = 8
        Top = 6
        Width = 100
        Height = 13
        Caption = 'Type of comparison:'
      end
      object lblValText1: TLabel
        Left = 168
        Top = 6
        Width = 100
        Height = 13
        Caption = 'Value:'
      end
      object cbValText1_nostore: TComboBox
        Left = 168
        Top = 24
        Width = 169
        Height = 21
        TabOrder = 1
        OnChange = cbValText1_nostoreChange
      end
    end
    object tsDate: TTabSheet
      TabVisible = False
      object lbSignDate_nostore: TListBox
        Left = 8
        Top = 24
        Width = 145
        Height = 121
        ItemHeight = 13
        Items.Strings = (
        'is equal'
        'before'
        'after'
        'period')
        TabOrder = 0
        OnClick = lbSignDate_nostoreClick
      end
      object lblDateType: TLabel
        Left = 8
        Top = 6
        Width = 100
        Height = 13
        Caption = 'Type of comparison:'
      end
      object lblValDate1: TLabel
        Left = 168
        Top = 6
        Width = 100
        Height = 13
        Caption = 'Value:'
      end
      object lblValDate2: TLabel
        Left = 168
        Top = 54
        Width = 100
        Height = 13
        Caption = 'to:'
      end
      object eValDate1: TDateTimePicker
        Left = 168
        Top = 24
        Width = 169
        Height = 21
        TabOrder = 1
      end
      object eValDate2: TDateTimePicker
        Left = 168
        Top = 72
        Width = 169
        Height = 21
        TabOrder = 2
      end
      object btPeriod: TButton
        Left = 168
        Top = 104
        Width = 169
        Height = 25
        Caption = 'Set period'
        TabOrder = 3
        OnClick = btPeriodClick
      end
    end
  end
  object pmPeriod: TPopupMenu
    Left = 300
    Top = 8
    object mnDay: TMenuItem
      Caption = 'Day'
      object rDay1: TMenuItem
        Caption = 'Yesterday'
        Tag = -1
      end
      object rDay2: TMenuItem
        Caption = 'Today'
        Tag = 0
      end
      object rDay3: TMenuItem
        Caption = 'Tomorrow'
        Tag = 1
      end
      object N1: TMenuItem
        Caption = '-'
      end
      object aDay1: TMenuItem
        Caption = 'First day of the month'
        Tag = 1
      end
      object aDay2: TMenuItem
        Caption = 'Last day of the month'
        Tag = 0
      end
    end
    object mnWeek: TMenuItem
      Caption = 'Week'
      object rWeek1: TMenuItem
        Caption = 'Last'
        Tag = -1
      end
      object rWeek2: TMenuItem
        Caption = 'This'
        Tag = 0
      end
      object rWeek3: TMenuItem
        Caption = 'Next'
        Tag = 1
      end
    end
    object mnMonth: TMenuItem
      Caption = 'Month'
      object rMonth1: TMenuItem
        Caption = 'Last'
        Tag = -1
      end
      object rMonth2: TMenuItem
        Caption = 'This'
        Tag = 0
      end
      object rMonth3: TMenuItem
        Caption = 'Next'
        Tag = 1
      end
      object N2: TMenuItem
        Caption = '-'
      end
      object aMonth1: TMenuItem
        Caption = 'January'
        Tag = 1
      end
      object aMonth2: TMenuItem
        Caption = 'February'
        Tag = 2
      end
      object aMonth3: TMenuItem
        Caption = 'March'
        Tag = 3
      end
      object aMonth4: TMenuItem
        Caption = 'April'
        Tag = 4
      end
      object aMonth5: TMenuItem
        Caption = 'May'
        Tag = 5
      end
      object aMonth6: TMenuItem
        Caption = 'June'
        Tag = 6
      end
      object aMonth7: TMenuItem
        Caption = 'July'
        Tag = 7
      end
      object aMonth8: TMenuItem
        Caption = 'August'
        Tag = 8
      end
      object aMonth9: TMenuItem
        Caption = 'September'
        Tag = 9
      end
      object aMonth10: TMenuItem
        Caption = 'October'
        Tag = 10
      end
      object aMonth11: TMenuItem
        Caption = 'November'
        Tag = 11
      end
      object aMonth12: TMenuItem
        Caption = 'December'
        Tag = 12
      end
    end
    object mnQuarter: TMenuItem
      Caption = 'Quarter'
      object rQuarter1: TMenuItem
        Caption = 'Last'
        Tag = -1
      end
      object rQuarter2: TMenuItem
        Caption = 'This'
        Tag = 0
      end
      object rQuarter3: TMenuItem
        Caption = 'Next'
        Tag = 1
      end
      object N3: TMenuItem
        Caption = '-'
      end
      object aQuarter1: TMenuItem
        Caption = 'I.'
        Tag = 1
      end
      object aQuarter2: TMenuItem
        Caption = 'II.'
        Tag = 2
      end
      object aQuarter3: TMenuItem
        Caption = 'III.'
        Tag = 3
      end
      object aQuarter4: TMenuItem
        Caption = 'IV.'
        Tag = 4
      end
    end
    object mnHalf: TMenuItem
      Caption = 'Semester'
      object rHalf1: TMenuItem
        Caption = 'Last'
        Tag = -1
      end
      object rHalf2: TMenuItem
        Caption = 'This'
        Tag = 0
      end
      object rHalf3: TMenuItem
        Caption = 'Next'
        Tag = 1
      end
      object N4: TMenuItem
        Caption = '-'
      end
      object aHalf1: TMenuItem
        Caption = 'I.'
        Tag = 1
      end
      object aHalf2: TMenuItem
        Caption = 'II.'
        Tag = 2
      end
    end
    object mnYear: TMenuItem
      Caption = 'Year'
      object rYear1: TMenuItem
        Caption = 'Last'
        Tag = -1
      end
      object rYear2: TMenuItem
        Caption = 'This'
        Tag = 0
      end
      object rYear3: TMenuItem
        Caption = 'Next'
        Tag = 1
      end
      object N5: TMenuItem
        Caption = '-'
      end
      object aYear1: TMenuItem
        Caption = '1'
        Tag = -5
      end
      object aYear2: TMenuItem
        Caption = '2'
        Tag = -4
      end
      object aYear3: TMenuItem
        Caption = '3'
        Tag = -3
      end
      object aYear4: TMenuItem
        Caption = '4'
        Tag = -2
      end
      object aYear5: TMenuItem
        Caption = '5'
        Tag = -1
      end
      object aYear6: TMenuItem
        Caption = '6'
        Tag = 0
      end
      object aYear7: TMenuItem
        Caption = '7'
        Tag = 1
      end
      object aYear8: TMenuItem
        Caption = '8'
        Tag = 2
      end
      object aYear9: TMenuItem
        Caption = '9'
        Tag = 3
      end
      object aYear10: TMenuItem
        Caption = '10'
        Tag = 4
      end
      object aYear11: TMenuItem
        Caption = '11'
        Tag = 5
      end
    end
    object mnOther: TMenuItem
      Caption = 'Other period'
      object rOther1: TMenuItem
        Caption = 'Since the beginning of the month until today'
        Tag = -1
      end
      object rOther2: TMenuItem
        Caption = 'Since the beginning of the quarter until today'
        Tag = -2
      end
      object rOther3: TMenuItem
        Caption = 'Since the beginning of the semester until today'
        Tag = -3
      end
      object rOther4: TMenuItem
        Caption = 'Since the beginning of the year until today'
        Tag = -4
      end
      object N6: TMenuItem
        Caption = '-'
      end
      object rOther5: TMenuItem
        Caption = 'Between now and the end of the month'
        Tag = 1
      end
      object rOther6: TMenuItem
        Caption = 'Between now and the end of the quarter'
        Tag = 2
      end
      object rOther7: TMenuItem
        Caption = 'Between now and the end of semester'
        Tag = 3
      end
      object rOther8: TMenuItem
        Caption = 'Between now and the end of the year'
        Tag = 4
      end
    end
  end
  inherited DlgPropSave: TPropSaveMain
    FormKey = 'vDBGridFilterCondForm'
  end
end
