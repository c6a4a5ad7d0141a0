program Sample;

{ The sample project of DFM Polyglade: three forms, the third one stored as
  a binary form file. uses in this comment is not the unit list; }

uses
  Forms,
  // Unit9 in 'Unit9.pas', commented out
  Unit1 in 'Unit1.pas' {Form1},
  Unit2 in 'forms\Unit2.pas' {Form2},
  {$IFDEF DEBUG} (* debug only *) {$ENDIF}
  Unit3 in 'forms\Unit3.pas' {Form3: TForm};

{$R *.res}

begin
  Application.Initialize;
  Application.CreateForm(TForm1, Form1);
  Application.Run;
end.
