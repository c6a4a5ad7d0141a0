inherited vDBExportForm: TvDBExportForm
  BorderStyle = bsSizeable
  Caption = 'Export data'
  ClientHeight = 372
  ClientWidth = 484
  Constraints.MinHeight = 400
  Constraints.MinWidth = 492
  HelpFile = 'vdbexport.htm'
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  inherited vDlgImgEna: TvImageListEx
    StoreToDFM = False
  end
  inherited vDlgPropSave: TPropSaveMain
    StdCtrl.Components.Strings = (
      'cbAction_nostore'
      'cbSeparator_nostore'
      'eCharSet'
      'chAdd1'
      'chAdd2'
      'chAddSheet2'
      'chCol1'
      'chCol2'
      'chFName1'
      'chFRealName1'
      'chFName2'
      'chFRealName2'
      'chFreezePanes2'
      'chSum2'
      'rbAllCol'
      'rbSelCol'
      'rg'
      'chSelRecOnly'
      'chBorders2')
  end
  inherited vDlgImgDis: TvImageListEx
    StoreToDFM = False
  end
  object rg: TRadioGroup
    Left = 8
    Top = 8
    Width = 250
    Height = 105
    Caption = ' Type of export: '
    Items.Strings = (
      'Export to text file'
      'Export to MS Excel'
      'Export to table format SLK'
      'Export to RTF, DOCX or ODT template')
    ItemIndex = 0
    TabOrder = 0
    OnClick = rgClick
  end
  object lAction: TLabel
    Left = 272
    Top = 14
    Width = 70
    Height = 13
    Caption = 'Exported file:'
  end
  object cbAction_nostore: TComboBox
    Left = 272
    Top = 30
    Width = 145
    Height = 21
    Style = csDropDownList
    Items.Strings = (
      'Save only'
      'Show'
      'Print')
    ItemIndex = 1
    TabOrder = 1
  end
  object pg: TPageControl
    Left = 8
    Top = 120
    Width = 468
    Height = 150
    ActivePage = TabSheet1
    Anchors = [akLeft, akTop, akRight]
    TabOrder = 2
    Visible = False
    object TabSheet1: TTabSheet
      TabVisible = False
      object Image1: TImage
        Left = 8
        Top = 8
        Width = 24
        Height = 24
        Picture.Data = {
          0954506E67496D61676589504E470D0A1A0A0000000D49484452000000180000
          00180806000000E0773DF8000000A14944415448C7ED95C10DC3200C459DAA67
          66E916E6F8BD002B9A234C91CEC202E45AAA424849A2AACABF81F07FE61B09A2
          8335BD6F38E7E694D2A3D7C07B3FF59E25222200B957003280DCF2BB8D46A0AA
          D4820C03D620BB005A90FBA8B188146B00F975F04300555D05EE16514DD51BC4
          182984D06562AD2566DE0660E66AD116FD7644AD68AE880A5DAFE8AB68FE27A2
          F367608C798A48F7A7FFA9FEE8A60B2D30806A8BA3FE55130000000049454E44
          AE426082}
      end
      object chFName1: TCheckBox
        Left = 40
        Top = 8
        Width = 200
        Height = 17
        Caption = 'Add column name'
        Checked = True
        State = cbChecked
        TabOrder = 0
        OnClick = chFName1Click
      end
      object chFRealName1: TCheckBox
        Left = 56
        Top = 28
        Width = 200
        Height = 17
        Caption = 'Use real name of fields'
        TabOrder = 1
      end
      object chCol1: TCheckBox
        Left = 40
        Top = 50
        Width = 200
        Height = 17
        Hint = 'Add spaces to default width'
        Caption = 'Align data to columns'
        TabOrder = 2
      end
      object lSeparator: TLabel
        Left = 260
        Top = 8
        Width = 90
        Height = 13
        Caption = 'Column separator:'
      end
      object cbSeparator_nostore: TComboBox
        Left = 260
        Top = 24
        Width = 120
        Height = 21
        Items.Strings = (
          ', (comma)'
          '; (semicolon)'
          '#9   (tab)'
          '#32  (space)')
        Text = '; (semicolon)'
        TabOrder = 3
      end
      object chAdd1: TCheckBox
        Left = 40
        Top = 72
        Width = 220
        Height = 17
        Caption = 'Append data after existing'
        TabOrder = 4
      end
    end
    object TabSheet2: TTabSheet
      TabVisible = False
      object Image2a: TImage
        Left = 8
        Top = 8
        Width = 24
        Height = 24
        Picture.Data = {
          0954506E67496D61676589504E470D0A1A0A0000000D49484452000000180000
          00180806000000E0773DF80000022F4944415448C7D595BD4F13611CC73FF7D2
          A62F965C698550171D8CD598D434DD08130C7582B53AA83140E14F90A1E980FF
          81054C486A9A88234E324080E888C61AA38B0993D6106D1B485FD2DE710E7A47
          6BB96BE016FD4E77CF93E7FB799EDFF77981FF5D42E74F682651D061F4B8A55E
          398F99E896F711F4DDF2CADB073D80D04CA220FBDD777D238A701E7343F55255
          57EBADC2CF95BD7B00A2D1A1C3A8537300DF8822E83A63E6AA8C8FD3CA12F406
          08FB154BB3B05F41F1047ADA3BBD44BBC1AF67F3EC4CAF128F447BFAE391283B
          D3ABBC49E76D276109D08E35DC928CCFE52137B5C0907FD0EC1BBE30486E6A01
          9FCB834B945135EDEC804AE388CCE6120043FE4172938F7049326EC9C593C913
          606673896AF3C8122063A3B5E2063787AF928A25895FBA4E663C8D806096EC79
          F1152F3E6CD859D80300B25BCB5CBB78997824CA9DD86DB3FDDDD7CF64B796FB
          0DB72E91A196D6667E7D914AE3B0A37C87CCBF7C4C5B539D03000407A7A32FC0
          0835E81D30DB82DE013374C780CC78BA2BD4B5E2EF508DD0FBC9760AA9589254
          2C099C842A207485FEF1FB17DB9D64B982A0374076620E80835AD90CD508FDA0
          5606203B3147D01B383B4012255A9A4ABDDDEC323481EB8BD4DB4DDA5A1B4994
          2C01E6FE50EEDFD28337223DAB9044891FB5EAA983C37E0555D37A4E72E5D337
          AAF9F7425706A25BDE07BA6ED44AC3FA0A002CC17FBCFE2A91A0EFD64A551D87
          AA952A3AB0DD532280D06CE299AE33E6E8C984EDF2D3BD874E27FAEFE8174083
          CAB2448301B00000000049454E44AE426082}
      end
      object Image2b: TImage
        Left = 8
        Top = 8
        Width = 24
        Height = 24
        Picture.Data = {
          0954506E67496D61676589504E470D0A1A0A0000000D49484452000000180000
          00180806000000E0773DF8000000C64944415448C7ED95310E02211045FF1AEB
          B982B55476865B0C9D890917B1F6282676708B8D95566BED15B800B6AEBBB020
          8BD5FE8E1F98C7CC4F00A8ACE6DBD05ADF9D73BBD402D6DA26752F0080997DAA
          98D933B38FD55B958EC0188318A418300599051083AC4B0B2BA57A6B66F69FC1
          17018C3193C020E0707EA2ED5C324C0AC2F5B41DF84140DB39BC2EFB81BF39DE
          82FE98660B39A4EA8068C8A1B6437E3660C900583228E9400ACA1A9114940718
          7B577ED1FF4744440FA554F2A73F76BEF6A57B7A0344F57032ED341539000000
          0049454E44AE426082}
      end
      object chFName2: TCheckBox
        Left = 40
        Top = 8
        Width = 200
        Height = 17
        Caption = 'Add column name'
        Checked = True
        State = cbChecked
        TabOrder = 0
        OnClick = chFName2Click
      end
      object chFRealName2: TCheckBox
        Left = 56
        Top = 28
        Width = 190
        Height = 17
        Caption = 'Use real name of fields'
        TabOrder = 1
      end
      object chSum2: TCheckBox
        Left = 40
        Top = 50
        Width = 200
        Height = 17
        Caption = 'Add sums of numeric columns'
        TabOrder = 2
      end
      object chCol2: TCheckBox
        Left = 40
        Top = 72
        Width = 200
        Height = 17
        Caption = 'Set columns width'
        Checked = True
        State = cbChecked
        TabOrder = 3
      end
      object chBorders2: TCheckBox
        Left = 40
        Top = 94
        Width = 200
        Height = 17
        Caption = 'Set cell borders'
        TabOrder = 4
      end
      object chFreezePanes2: TCheckBox
        Left = 244
        Top = 8
        Width = 200
        Height = 17
        Caption = 'Freeze title row'
        TabOrder = 5
      end
      object chAddSheet2: TCheckBox
        Left = 244
        Top = 30
        Width = 200
        Height = 17
        Caption = 'Export data as new sheet'
        TabOrder = 6
      end
      object chAdd2: TCheckBox
        Left = 244
        Top = 52
        Width = 215
        Height = 17
        Caption = 'Append data below existing rows'
        TabOrder = 7
      end
    end
    object TabSheet3: TTabSheet
      TabVisible = False
      object Image3: TImage
        Left = 8
        Top = 8
        Width = 24
        Height = 24
        Picture.Data = {
          0954506E67496D61676589504E470D0A1A0A0000000D49484452000000180000
          00180806000000E0773DF8000001994944415448C7C5953F6BC24018C69FA429
          52B031D0EA247470148B74B08B3A881017F10E1187825FC8AF2038751121828B
          3A657091166AA1762F1554FA873648A516735DB54DE2452B7DB6E4DEF7F9DDFB
          84DC013B96F0F345A954BA310C23CA6BD0683404DE5A00002184F18A10C20821
          CCC94FDC36024DD3E00491EC164E2E7A8EC60F97E72B104A29B38A6BEB09D64D
          623BC1F20E9D44295D792684AC4C2271B938EC7A1DF0CF22B293ED04ED761BAD
          568BDB2893C94055557E80AAAA960D6EB5F388FE17F0582EE32A1CC6209FB75C
          EF2793B88E4430AE563700308671A582A36C16E17ADDB224AAEB388CC530AA54
          DC039869C29CCFE1090601C1E6C0144578824198B3997BC0C76000009014C531
          634996B1300C7C0E87FC80674DC35D2E873DAF174A32E90850D2690892847E22
          81F76E970F704C294E3B1D2CA653BCAEF9D95E9A4D30D3C459AF075F3CCE1FD1
          4128040802E6A391BD3B63F89A4C20F97CD80F04DC7D038822FC85029E6A35DC
          170A9625B7A914DE741DFE6211DC727365DA5DA3CB7EBFCE225996FB9452EE4B
          DFAA7FD3DE8DF40D9E24E8D6355EB44B0000000049454E44AE426082}
      end
      object btRepFile: TvButton
        Left = 40
        Top = 8
        Width = 130
        Height = 25
        Hint = 'Select template file'
        Caption = 'Report template:'
        TabOrder = 0
        OnClick = btRepFileClick
      end
      object lRepFile: TvHTMLLabel
        Left = 180
        Top = 14
        Width = 270
        Height = 13
        Visible = False
      end
      object lCharSet: TLabel
        Left = 40
        Top = 48
        Width = 110
        Height = 13
        Caption = 'Code page (charset):'
      end
      object eCharSet: TvEditNum
        Left = 180
        Top = 44
        Width = 60
        Height = 21
        MaxValue = 9999
        Value = 238
        TabOrder = 1
      end
    end
  end
  object rbSelCol: TRadioButton
    Left = 16
    Top = 280
    Width = 150
    Height = 17
    Caption = 'Visible columns'
    Checked = True
    TabOrder = 3
    TabStop = True
  end
  object rbAllCol: TRadioButton
    Left = 16
    Top = 300
    Width = 150
    Height = 17
    Caption = 'All columns'
    TabOrder = 4
  end
  object chSelRecOnly: TCheckBox
    Left = 16
    Top = 320
    Width = 150
    Height = 17
    Caption = 'Selected rows only'
    TabOrder = 5
  end
  object btFields: TvButton
    Left = 180
    Top = 278
    Width = 130
    Height = 25
    Caption = 'Column selection'
    TabOrder = 6
    OnClick = btFieldsClick
  end
  object btFilter: TvButton
    Left = 180
    Top = 308
    Width = 130
    Height = 25
    Caption = 'Data selection'
    TabOrder = 7
    OnClick = btFilterClick
  end
  object lblSetDefaultCol: TvHTMLLabel
    Left = 320
    Top = 284
    Width = 150
    Height = 13
    Caption = '<A Name=Default>Set columns</A> according grid'
    OnAnchorClick = lblSetDefaultColAnchorClick
  end
  object btOk: TvButton
    Left = 276
    Top = 342
    Width = 97
    Height = 25
    Hint = 'Run selected export'
    Anchors = [akRight, akBottom]
    Caption = 'Ok'
    Enabled = False
    TabOrder = 8
    OnClick = btOkClick
  end
  object btCancel: TvButton
    Left = 380
    Top = 342
    Width = 97
    Height = 25
    Hint = 'Cancel changes'
    Anchors = [akRight, akBottom]
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 9
  end
  object TXTExp: TTXTExport
    FieldSeparator = ' '
    ShowProgressBar = True
    Left = 16
    Top = 340
  end
  object SLKExp: TSLKExport
    SetFontName = 'Arial'
    ShowProgressBar = True
    Left = 48
    Top = 340
  end
  object XLSExp: TvXLSExport
    ShowProgressBar = True
    Left = 80
    Top = 340
  end
  object RTFRep: TRTFReport2
    Left = 112
    Top = 340
  end
  object XMLRep: TvXMLReport
    Left = 144
    Top = 340
  end
  object OpenDlg: TOpenDialog
    Left = 176
    Top = 340
  end
  object SaveDlg: TSaveDialog
    Left = 208
    Top = 340
  end
end
