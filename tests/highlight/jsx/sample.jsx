// Sample for the JSX highlighter: every construct it tells apart.
/* A block comment over lines
   with <tags> and "quotes" inside. */
import React, { useState } from "react";

export function TodoList({ items, onToggle }) {
  const [filter, setFilter] = useState('all');
  const visible = items.filter((item) => filter === 'all' || item.done < 1);
  const ratio = visible.length / items.length * 100;

  return (
    <section className="todo" data-count={visible.length}>
      <h1>Todo &amp; more ({Math.round(ratio)}%)</h1>
      <input type="text" value={filter} onChange={(e) => setFilter(e.target.value)} />
      <ul>
        {visible.map((item) => (
          <li key={item.id} style={{ color: item.done ? "gray" : "black" }}>
            <label>
              <input type="checkbox" checked={item.done} onChange={() => onToggle(item.id)} />
              {item.title} {`#${item.id}`}
            </label>
          </li>
        ))}
      </ul>
      <>
        <Footer.Total count={visible.length} {...items} />
      </>
    </section>
  );
}

const isSmall = (a, b) => a < b && b > 0;
