inherited vImageEditForm: TvImageEditForm
  BorderStyle = bsSizeable
  Caption = 'Picture editing'
  ClientHeight = 425
  ClientWidth = 616
  Constraints.MinHeight = 320
  Constraints.MinWidth = 632
  PopupMenu = pmImg
  OnClose = FormClose
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnResize = FormResize
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  inherited pBottom: TPanel
    Top = 384
    Width = 616
    TabOrder = 1
    inherited pBottomRight: TPanel
      Left = 399
      object btClose: TvButton
        Left = 108
        Top = 8
        Width = 97
        Height = 25
        Cancel = True
        Caption = 'Close'
        ImageIndex = 2
        ImageMarginLeft = 4
        Images = ImgDlgEna
        ModalResult = 3
        TabOrder = 2
        OnClick = btCloseClick
      end
    end
    object Panel5: TPanel
      Left = 0
      Top = 0
      Width = 399
      Height = 41
      Align = alClient
      BevelOuter = bvNone
      TabOrder = 1
      object Label6: TLabel
        Left = 8
        Top = 13
        Width = 30
        Height = 13
        Caption = 'Zoom:'
      end
      object btZoomIn: TvButton
        Left = 48
        Top = 8
        Width = 84
        Height = 25
        Caption = 'Zoom in'
        ImageIndex = 0
        Images = ImgZoomEna
        TabOrder = 0
        OnClick = btZoomInClick
      end
      object btZoomOut: TvButton
        Left = 136
        Top = 8
        Width = 92
        Height = 25
        Caption = 'Zoom out'
        ImageIndex = 1
        Images = ImgZoomEna
        TabOrder = 1
        OnClick = btZoomOutClick
      end
      object btZoomFit: TvButton
        Left = 232
        Top = 8
        Width = 112
        Height = 25
        Caption = 'Fit to window'
        ImageIndex = 2
        Images = ImgZoomEna
        TabOrder = 2
        OnClick = btZoomFitClick
      end
    end
  end
  object Img: TvImageZoom
    Left = 0
    Top = 0
    Width = 616
    Height = 268
    Align = alClient
    ScrollBar = True
    BackgroundColor = clBtnFace
    SaveInJPG = False
  end
  object pcEdit: TPageControl
    Left = 0
    Top = 294
    Width = 616
    Height = 90
    ActivePage = ts1
    Align = alBottom
    Style = tsButtons
    TabOrder = 2
    object ts1: TTabSheet
      Caption = 'Brightness, contrast'
      TabVisible = False
      object Label1: TLabel
        Left = 8
        Top = 8
        Width = 56
        Height = 13
        Caption = 'Brightness:'
      end
      object Label9: TLabel
        Left = 8
        Top = 44
        Width = 46
        Height = 13
        Caption = 'Contrast:'
      end
      object trBrAll: TTrackBar
        Left = 80
        Top = 2
        Width = 520
        Height = 30
        Max = 220
        Min = -220
        PageSize = 20
        Frequency = 10
        TabOrder = 0
        OnChange = trBrAllChange
      end
      object trContr: TTrackBar
        Left = 80
        Top = 38
        Width = 520
        Height = 30
        Max = 100
        Min = -100
        PageSize = 10
        Frequency = 5
        TabOrder = 1
        OnChange = trBrAllChange
      end
    end
    object ts2: TTabSheet
      Caption = 'Color balance (RGB)'
      TabVisible = False
      object Label3: TLabel
        Left = 8
        Top = 6
        Width = 11
        Height = 13
        Caption = 'R:'
      end
      object Label4: TLabel
        Left = 8
        Top = 30
        Width = 11
        Height = 13
        Caption = 'G:'
      end
      object Label5: TLabel
        Left = 8
        Top = 54
        Width = 10
        Height = 13
        Caption = 'B:'
      end
      object trBrR: TTrackBar
        Left = 32
        Top = 0
        Width = 568
        Height = 24
        Max = 255
        Min = -255
        PageSize = 20
        Frequency = 15
        TabOrder = 0
        OnChange = trBrAllChange
      end
      object trBrG: TTrackBar
        Left = 32
        Top = 24
        Width = 568
        Height = 24
        Max = 255
        Min = -255
        PageSize = 20
        Frequency = 15
        TabOrder = 1
        OnChange = trBrAllChange
      end
      object trBrB: TTrackBar
        Left = 32
        Top = 48
        Width = 568
        Height = 24
        Max = 255
        Min = -255
        PageSize = 20
        Frequency = 15
        TabOrder = 2
        OnChange = trBrAllChange
      end
    end
  end
  object pSwitch: TPanel
    Left = 0
    Top = 268
    Width = 616
    Height = 26
    Align = alBottom
    BevelOuter = bvNone
    TabOrder = 3
    object bt1: TSpeedButton
      Left = 4
      Top = 2
      Width = 150
      Height = 22
      GroupIndex = 1
      Down = True
      Caption = 'Brightness, contrast'
      OnClick = bt1Click
    end
    object bt2: TSpeedButton
      Left = 156
      Top = 2
      Width = 150
      Height = 22
      GroupIndex = 1
      Caption = 'Color balance (RGB)'
      OnClick = bt2Click
    end
    object btReload: TvURLLabel
      Left = 320
      Top = 6
      Width = 90
      Height = 13
      Cursor = crHandPoint
      Caption = 'Restore original'
      OnClick = btReloadClick
    end
  end
  object pmImg: TPopupMenu
    Left = 40
    Top = 40
    object pmZoomIn: TMenuItem
      Caption = 'Zoom in'
      ShortCut = 16457
      OnClick = btZoomInClick
    end
    object pmZoomOut: TMenuItem
      Caption = 'Zoom out'
      ShortCut = 16463
      OnClick = btZoomOutClick
    end
    object pmZoomFit: TMenuItem
      Caption = 'Fit to window'
      ShortCut = 16454
      OnClick = btZoomFitClick
    end
    object N1: TMenuItem
      Caption = '-'
    end
    object pmReload: TMenuItem
      Caption = 'Restore original'
      ShortCut = 16465
      OnClick = btReloadClick
    end
  end
end
