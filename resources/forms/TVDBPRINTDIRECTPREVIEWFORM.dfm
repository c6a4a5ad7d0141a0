inherited vDBPrintDirectPreviewForm: TvDBPrintDirectPreviewForm
  BorderIcons = [biSystemMenu, biMaximize]
  BorderStyle = bsSizeable
  Caption = 'Print preview'
  ClientHeight = 456
  ClientWidth = 635
  Constraints.MinHeight = 494
  Constraints.MinWidth = 500
  HelpFile = 'vdbprintdirectpreview.htm'
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  inherited vDlgImgEna: TvImageListEx
    StoreToDFM = False
  end
  inherited vDlgPropSave: TPropSaveMain
    OnReadProperties = vDlgPropSaveReadProperties
    OnSaveProperties = vDlgPropSaveSaveProperties
  end
  inherited vDlgImgDis: TvImageListEx
    StoreToDFM = False
  end
  object Img: TvImageZoom
    Left = 0
    Top = 0
    Width = 635
    Height = 415
    Align = alClient
    ScrollBar = True
    ReadOnly = True
    ShowEditor = ieNone
    BackgroundColor = clBtnFace
  end
  object pBottom: TPanel
    Left = 0
    Top = 415
    Width = 635
    Height = 41
    Align = alBottom
    BevelOuter = bvNone
    TabOrder = 1
    object btFit: TvButton
      Left = 8
      Top = 8
      Width = 28
      Height = 25
      ImageIndex = 43
      Images = vDlgImgEna
      ImagesDisabled = vDlgImgDis
      TabOrder = 0
      OnClick = btFitClick
    end
    object btZoomIn: TvButton
      Left = 40
      Top = 8
      Width = 28
      Height = 25
      ImageIndex = 44
      Images = vDlgImgEna
      ImagesDisabled = vDlgImgDis
      TabOrder = 1
      OnClick = btZoomInClick
    end
    object btZoomOut: TvButton
      Left = 72
      Top = 8
      Width = 28
      Height = 25
      ImageIndex = 45
      Images = vDlgImgEna
      ImagesDisabled = vDlgImgDis
      TabOrder = 2
      OnClick = btZoomOutClick
    end
    object lPageTitle: TLabel
      Left = 116
      Top = 13
      Width = 28
      Height = 13
      Caption = 'Page:'
    end
    object ePage: TvEditNum
      Left = 148
      Top = 10
      Width = 50
      Height = 21
      MinValue = 1
      StepValue = 1
      Value = 1
      TabOrder = 3
      OnChange = ePageChange
    end
    object lPage: TLabel
      Left = 204
      Top = 13
      Width = 20
      Height = 13
      Caption = '/ 0'
    end
    object btPrev: TvButton
      Left = 250
      Top = 8
      Width = 28
      Height = 25
      Hint = 'Previous page'
      ImageIndex = 13
      Images = vDlgImgEna
      ImagesDisabled = vDlgImgDis
      TabOrder = 4
      OnClick = btPrevClick
    end
    object btNext: TvButton
      Left = 282
      Top = 8
      Width = 28
      Height = 25
      Hint = 'Next page'
      ImageIndex = 14
      Images = vDlgImgEna
      ImagesDisabled = vDlgImgDis
      TabOrder = 5
      OnClick = btNextClick
    end
    object btPrint: TvButton
      Left = 420
      Top = 8
      Width = 100
      Height = 25
      Anchors = [akRight, akBottom]
      Caption = 'Print'
      ImageIndex = 35
      Images = vDlgImgEna
      ImagesDisabled = vDlgImgDis
      ModalResult = 1
      TabOrder = 6
    end
    object btCancel: TvButton
      Left = 526
      Top = 8
      Width = 100
      Height = 25
      Hint = 'Close form'
      Anchors = [akRight, akBottom]
      Cancel = True
      Caption = 'Close'
      ImageIndex = 2
      Images = vDlgImgEna
      ImagesDisabled = vDlgImgDis
      ModalResult = 2
      TabOrder = 7
    end
  end
end
