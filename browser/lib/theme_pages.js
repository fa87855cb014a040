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

// A long chapter: many headings, so that an open contents list would fill a phone's screen.
export const LONG_CHAPTER = `---
title: A long chapter
order: 3
---
The chapter opens with this paragraph.

${Array.from({ length: 14 }, (_, i) => `## Part ${i + 1}\n\n${filler(2)}\n### Detail ${i + 1}\n\n${filler(2)}`).join('\n')}
`;

// A table of five columns of prose, which a phone cannot show side by side.
export const WIDE_TABLE_PAGE = `---
title: Wide table
order: 4
---
Plans compared.

| Plan | What it includes | Who it suits | How billing works | What happens at the limit |
|---|---|---|---|---|
| Starter | One site, ten mailboxes and a shared database server | People who publish a single small site | Monthly, cancel at any time without a fee | The site keeps running and we write to you |
| Business | Ten sites, unlimited mailboxes and daily backups kept for a month | Small teams with several projects | Yearly, with two months free against monthly | Extra storage is added in steps of ten gigabytes |
| Agency | Fifty sites, staging copies and a shared login for the whole team | Agencies who build sites for their clients | Yearly, one invoice for every client site | We call you before anything changes |

| Key | Value |
|---|---|
| a | 1 |
`;

// Code whose first line runs far past the block's edge.
export const LONG_LINE = `curl --fail --silent --show-error --retry 5 --header "Authorization: Bearer $TOKEN" https://api.pelmora.com/v1/accounts/12345/domains/example.com/records?type=MX`;
export const LONG_CODE_PAGE = `---
title: Long lines
order: 5
---
A command.

\`\`\`sh
${LONG_LINE}
echo done
\`\`\`

\`\`\`
x
\`\`\`
`;

// The example's diagram, whose labels are drawn in dark ink on a transparent ground.
export const DIAGRAM_INK = '#1c2430';
export const IMAGE_PAGE = `---
title: A diagram
order: 6
---
The plan:

![Lower the TTL, switch the records](/images/dns-cutover.svg)
`;
