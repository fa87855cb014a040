// The output profile's deliberate differences from the peer, taken out of both outputs so
// that what is left must agree byte for byte.

// Applied to our output only: forms the peer has no construct for.
export function normaliseOurs(html) {
  return html
    // Every heading gets an id; the peer writes none.
    .replace(/<h([1-6]) id="[^"]*">/g, '<h$1>')
    // A task list marker becomes a checkbox; the peer keeps the marker as text (the
    // generated markers have one space after them, which the checkbox form writes too).
    .replace(/<input checked="" disabled="" type="checkbox"> /g, '[x] ')
    .replace(/<input disabled="" type="checkbox"> /g, '[ ] ');
}

// Applied to both outputs.
export function normaliseBoth(html) {
  return html
    // Void elements: "<br>" and "<br />".
    .replace(/\s*\/>/g, '>')
    // A white-space line in an item keeps what is left once the item's indentation is
    // taken from it (as every line of the item does); the peer drops all of it. Raw
    // HTML and fenced code inside items show it.
    .replace(/(^|>)[ \t]+$/gm, '$1')
    // White space between tags: line feeds the writers place differently.
    .replace(/>\s+</g, '><')
    // The marker "[X]" is written as a ticked box, which the line above reads as "[x]".
    .replace(/\[X\] /g, '[x] ');
}

// The peer keeps "[X] " and "[\t] " as typed; ours writes the checkbox for both forms.
// The peer also writes an empty paragraph where definitions alone stand over a setext
// underline ("[a]: /u" then "---"): a paragraph of definitions only is no paragraph, and
// the underline is then a thematic break, as the peer itself writes without the definition.
export function normalisePeer(html) {
  return html.replace(/\[\t\] /g, '[ ] ').replace(/<p><\/p>\n?/g, '');
}
