unit Unit2;

interface

implementation

{$R *.dfm}

end.
