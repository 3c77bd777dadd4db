// Sample for the TypeScript highlighter.
/* A block comment
   over lines */
import type { Readable } from "stream";

export interface Shape {
    readonly name: string;
    area(): number;
    tags?: Array<string> | null;
}

type Id = string | number | bigint;
enum Color { Red = 0x1, Green = 0b10, Blue = 4 }

abstract class Base<T extends object> implements Shape {
    private static count: number = 0;
    protected constructor(public readonly name: string) {}
    abstract area(): number;
}

@sealed
class Square extends Base<{ side: number }> {
    constructor(private side: number) { super("square"); }
    override area(): number { return this.side ** 2; }
}

function describe(s: Shape, id: Id): string {
    const text = `shape ${s.name}
with \`area\` ${s.area().toFixed(2)}`;
    let value: unknown = id as any;
    if (typeof value === "string" && value !== '' || value == null) {
        return text + 'escaped \' quote';
    }
    return `${1.5e3}` satisfies string;
}

declare namespace Lib { function f(x: never): void; }
let n: symbol | boolean | undefined = undefined;
console.log(describe(new Square(2), 42), Math.PI, n);
