// Sample for the Go highlighter.
/* A block comment
   over lines with "text" and `ticks` */
package main

import (
	"fmt"
	"strings"
)

type Point struct {
	X, Y float64
}

const (
	Big   = 0xFF_FF + 0o17 + 0b1010 + 1_000_000
	Ratio = 3.14e-2
	Imag  = 2.5i
)

func (p *Point) String() string {
	return fmt.Sprintf("(%g, %g) with \"quotes\" and */ inside", p.X, p.Y)
}

func main() {
	raw := `a raw string
over lines with \n no escapes and "quotes"`
	r := 'x'
	esc := '\''
	var ch chan<- int = make(chan int, 1)
	defer close(ch)
	m := map[string]int{"a": 1}
	for k, v := range m {
		if v != 0 && k != "" || false {
			m[k] <<= 2
		}
	}
	var err error = nil
	if err != nil {
		panic(err)
	}
	fmt.Println(raw, r, esc, len(m), strings.ToUpper("go"), true, iota)
}
