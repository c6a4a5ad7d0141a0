inherited vDBGridGraphicForm: TvDBGridGraphicForm
  ActiveControl = btCancel
  BorderStyle = bsSizeable
  Caption = 'Picture'
  ClientHeight = 275
  ClientWidth = 360
  DoubleBuffered = True
  KeyPreview = True
  OnKeyPress = FormKeyPress
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  inherited pBottom: TPanel
    Top = 234
    Width = 360
    TabOrder = 2
    inherited pBottomRight: TPanel
      Left = 143
      inherited btOk: TvButton
        Visible = False
      end
      inherited btCancel: TvButton
        Caption = 'Close'
        ImageIndex = 2
      end
    end
  end
  object ToolBar1: TToolBar
    Left = 0
    Top = 0
    Width = 360
    Height = 22
    Align = alTop
    Images = ImgDlgEna
    ShowCaptions = True
    List = True
    TabOrder = 0
    object tbLoad: TToolButton
      Left = 0
      Top = 0
      Caption = 'Load'
      Hint = 'Load from file'
      OnClick = tbLoadClick
    end
    object tbSave: TToolButton
      Left = 40
      Top = 0
      Caption = 'Save'
      Hint = 'Save to file'
      OnClick = tbSaveClick
    end
    object ToolButton1: TToolButton
      Left = 80
      Top = 0
      Style = tbsSeparator
    end
    object tbCopy: TToolButton
      Left = 88
      Top = 0
      Caption = 'Copy'
      Hint = 'Copy'
      OnClick = tbCopyClick
    end
    object tbPaste: TToolButton
      Left = 128
      Top = 0
      Caption = 'Insert'
      Hint = 'Insert'
      OnClick = tbPasteClick
    end
    object ToolButton3: TToolButton
      Left = 168
      Top = 0
      Style = tbsSeparator
    end
    object tbClear: TToolButton
      Left = 176
      Top = 0
      Caption = 'Cut'
      Hint = 'Cut'
      OnClick = tbClearClick
    end
    object ToolButton5: TToolButton
      Left = 216
      Top = 0
      Style = tbsSeparator
    end
  end
  object DBImg: TvDBImage
    Left = 4
    Top = 40
    Width = 352
    Height = 164
    Anchors = [akLeft, akTop, akRight, akBottom]
    ScrollBar = True
    BorderColor = clBtnShadow
    ShowEditor = ieEditModal
    SaveInJPG = False
    ShowConvertMenu = False
    BoundButtons.Captions = 'Fit;+;-;Edit'
    BoundButtons.Size = 22
    BoundButtons.ShowGlyphs = True
    BoundButtons.Images = ImgZoomEna
    BoundButtons.Visible = True
  end
  inherited DlgPropSave: TPropSaveMain
    Left = 136
  end
  object VelmCompsPropSave1: TVelmCompsPropSave
    Components.Strings = (
      'DBImg')
    PropSaveMain = DlgPropSave
    Left = 176
    Top = 8
  end
end
