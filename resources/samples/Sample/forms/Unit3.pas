unit Unit3;

interface

implementation

{$R *.dfm}

end.
