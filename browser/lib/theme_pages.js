// Article pages that hold what the theme dresses: code in named, unknown and no languages,
// headings at every level, callouts of each kind and quotes that only look like them.

export const PYTHON = `def greet(name: str) -> str:
    # Say hello
    return f"Hello, {name}!"
print(greet("world"), 42)`;
export const RUST = `fn main() {
    let v: Vec<u32> = vec![1, 2, 3];
    println!("{} <&> {}", v.len(), "x"); // count
}`;
export const SHELL = `ssh -p 2222 user@example.com 'ls -la /var/www'
echo "done" && exit 0`;
export const UNKNOWN = `Qapla' batlh <b>bold?</b> & more`;
export const PLAIN = `no language here: fn main() {}`;
// A language followed by a book's test flags.
export const RUST_FLAGGED = `let x = 5; // "ignore" flag`;

const filler = (n) =>
  Array.from({ length: n }, (_, i) => `Line ${i + 1} of the filler text, which makes the page long enough to scroll.\n`).join('\n');

export const CODE_PAGE = `---
title: Code and callouts
order: 1
---
The page opens with a paragraph.

## Python

\`\`\`python
${PYTHON}
\`\`\`

## Rust

\`\`\`rust
${RUST}
\`\`\`

### Shell

\`\`\`sh
${SHELL}
\`\`\`

${filler(8)}
### Unknown

\`\`\`klingon
${UNKNOWN}
\`\`\`

    ${PLAIN}

\`\`\`rust,ignore
${RUST_FLAGGED}
\`\`\`

## Callouts

> [!NOTE]
> Useful information.

> [!TIP]
> A helpful hint.

> [!IMPORTANT]
> Key information.

> [!warning]
> Needs attention.

> [!CAUTION]  
> Negative outcomes.

> A plain quote with [!NOTE] inside.

> [!NOTE] on the same line as its text.

> [!DANGER]
> Not one of the five.

${filler(10)}
#### Deep heading

${filler(30)}
## Last

The end.
`;

export const SHORT_PAGE = `---
title: Short
order: 2
---
Intro.

## Only heading

One section only.
`;

export const CALLOUTS = [
  ['note', 'Note', 'Useful information.'],
  ['tip', 'Tip', 'A helpful hint.'],
  ['important', 'Important', 'Key information.'],
  ['warning', 'Warning', 'Needs attention.'],
  ['caution', 'Caution', 'Negative outcomes.'],
];
