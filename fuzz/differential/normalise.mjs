// The output profile's deliberate differences from the peer, taken out of both outputs so
// that what is left must agree byte for byte.

// Applied to our output only: forms the peer has no construct for.
export function normaliseOurs(html) {
  return html
    // Every heading gets an id; the peer writes none.
    .replace(/<h([1-6]) id="[^"]*">/g, '<h$1>')
    // A task list marker becomes a checkbox; the peer keeps the marker as text (the
    // generated markers have one space after them, which the checkbox form writes too).
    // (White space after the checkbox goes with it, as after the peer's marker: it may come
    // of a reference such as "&#9;".)
    .replace(/<input checked="" disabled="" type="checkbox"> [ \t]*/g, '[x] ')
    .replace(/<input disabled="" type="checkbox"> [ \t]*/g, '[ ] ');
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
    .replace(/>\s+</g, '><');
}

// The items (by their place among all the <li> of the output) that open with a checkbox.
const itemStart = /<li>(\n?<p>)?/g;
export function taskItems(ours) {
  const items = new Set();
  let n = 0;
  for (const m of ours.matchAll(itemStart)) {
    if (ours.startsWith('<input ', m.index + m[0].length)) items.add(n);
    n++;
  }
  return items;
}

// A task marker at the start of an item's first paragraph: the peer keeps it as typed, ours
// writes the checkbox for "[ ]", "[\t]", "[x]" and "[X]" with one space after it, the white
// space that followed on the line consumed and none required; normaliseOurs reads the
// checkbox back as "[ ] " or "[x] ". Only the items where ours has a checkbox are read so
// ("\[ ]" is text).
export function normalisePeer(html, tasks = new Set()) {
  let n = 0;
  return html
    .replace(itemStart, (start) => {
      const marker = tasks.has(n++) ? '\u0000' : '';
      return start + marker;
    })
    .replace(/\u0000\[[ \t]\][ \t]*/g, '[ ] ')
    .replace(/\u0000\[[xX]\][ \t]*/g, '[x] ')
    .replace(/\u0000/g, '');
}
