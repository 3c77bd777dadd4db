// Sample for the TSX highlighter: every construct it tells apart.
/* A block comment over lines
   with <tags> and "quotes" inside. */
import * as React from "react";

interface Props {
  title: string;
  count?: number;
  onSelect: (id: number) => void;
}

type Mode = "list" | "grid";

export const Panel: React.FC<Props> = ({ title, count = 0, onSelect }: Props) => {
  const [mode, setMode] = React.useState<Mode>("list");
  const items: Array<number> = Array.from({ length: count }, (_, i) => i * 2);
  const half = count / 2;
  const small = count < 10 ? "few" : "many";

  return (
    <div className={`panel panel-${mode}`} aria-label='panel'>
      <h2 title="heading">{title} &mdash; {small} ({half})</h2>
      <button onClick={() => setMode(mode === "list" ? "grid" : "list")}>
        Switch to {mode === "list" ? <strong>grid</strong> : <em>list</em>}
      </button>
      {items.length > 0 && (
        <ol start={1}>
          {items.map((id) => <li key={id} onClick={() => onSelect(id)}>Item {id}</li>)}
        </ol>
      )}
    </div>
  );
};

export default Panel;
