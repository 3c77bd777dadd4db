{ Sample for the Pascal highlighter: a brace comment
  over lines with 'quotes' and (* no nesting }
(* A paren comment
   over lines with { braces } *)
// A line comment
{$MODE OBJFPC}{$H+}
(*$I include.inc*)
program Demo;

uses SysUtils;

type
  TPoint = record
    X, Y: Integer;
  end;

  TShape = class(TObject)
  private
    FName: string;
  public
    constructor Create(const AName: string); virtual;
    property Name: string read FName write FName;
  end;

const
  Big = $7FFF + %1010 + &17 + 1.5E3 + 42;
  CRLF = #13#10;
  Tab = #$09;
  Quote = 'it''s a ''quoted'' string';

constructor TShape.Create(const AName: string);
begin
  inherited Create;
  FName := AName;
end;

var
  I: Integer;
  S: TShape;
begin
  S := TShape.Create('square');
  try
    for I := 1 to 10 do
      if (I mod 2 = 0) and not (I > 8) or (I <> 3) then
        WriteLn(S.Name, ': ', I, CRLF);
    case I of
      1..5: Inc(I);
    else
      Dec(I);
    end;
  finally
    FreeAndNil(S);
  end;
end.
