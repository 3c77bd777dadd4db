# Sample for the GNU assembler highlighter: every construct it tells apart.
/* A block comment over lines
   with "quotes" and # no line comment inside. */
#include <asm/unistd.h>
#define STDOUT 1

	.section .rodata
message:
	.asciz	"Hello, \"assembler\"\n"	# a trailing comment
	.set	length, . - message
newline:
	.byte	'\n', 0x0a, 0b1010, 10

	.text
	.globl	_start
	.type	_start, @function
_start:
	movq	$__NR_write, %rax	// a C++-style comment
	movq	$STDOUT, %rdi
	leaq	message(%rip), %rsi
	movq	$length, %rdx
	syscall
.Lloop:
	decq	%rcx
	jnz	.Lloop			; a semicolon comment
	cmpq	$-1, %rax
	je	1f
	xorl	%edi, %edi
1:	movl	$60, %eax
	syscall
	.size	_start, . - _start

	// AArch64: # before a number is an immediate, not a comment.
	mov	x0, #0
	ldr	x1, [sp, #-16]
	svc	#0x80			# a comment

