inherited vDBGridMemoForm: TvDBGridMemoForm
  BorderStyle = bsSizeable
  Caption = 'Memo'
  ClientHeight = 228
  ClientWidth = 395
  KeyPreview = True
  Menu = MainMenu
  OnKeyPress = FormKeyPress
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  inherited pBottom: TPanel
    Top = 187
    Width = 395
    TabOrder = 2
    inherited pBottomRight: TPanel
      Left = 178
      inherited btOk: TvButton
        ModalResult = 0
        OnClick = btOkClick
      end
    end
  end
  object Memo: TvMemoEx
    Left = 0
    Top = 0
    Width = 395
    Height = 187
    Align = alClient
    ScrollBars = ssVertical
    TabOrder = 0
  end
  object vRichEdit: TvRichEdit
    Left = 0
    Top = 0
    Width = 395
    Height = 187
    Align = alClient
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'Tahoma'
    Font.Style = []
    ParentFont = False
    ScrollBars = ssBoth
    TabOrder = 1
    Visible = False
  end
  inherited DlgPropSave: TPropSaveMain
    StdCtrl.Components.Strings = (
      'mnEnter'
      'mnTab'
      'mnWrap')
    OnReadProperties = DlgPropSaveReadProperties
    OnSaveProperties = DlgPropSaveSaveProperties
  end
  object MainMenu: TMainMenu
    Left = 136
    Top = 8
    object mnOptions: TMenuItem
      Caption = 'Properties'
      object mnEnter: TMenuItem
        AutoCheck = True
        Caption = 'Wants Enter'
        Checked = True
        OnClick = ApplyOptions
      end
      object mnTab: TMenuItem
        AutoCheck = True
        Caption = 'Wants Tabs'
        OnClick = ApplyOptions
      end
      object mnWrap: TMenuItem
        AutoCheck = True
        Caption = 'Wrap lines'
        Checked = True
        OnClick = ApplyOptions
      end
    end
    object mnWindows: TMenuItem
      Caption = 'Window'
      object mnFont: TMenuItem
        Caption = 'Font...'
        OnClick = mnFontClick
      end
    end
  end
  object FontDlg: TFontDialog
    Left = 176
    Top = 8
  end
end
