unit Unit1;

interface

implementation

{$R *.dfm}

end.
