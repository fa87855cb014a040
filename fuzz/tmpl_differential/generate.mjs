// Templates from a grammar of the places where a browser's reading of a page is subtle:
// attributes of every kind, SVG and MathML, scripts with regular expressions, line breaks
// that end statements, comments and "<!--" in scripts, character references cut by actions
// that print nothing, branches that end in different places, <noscript>. Print actions use
// the fields of tmpl-batch's data: M0..M15 (markers), E (empty), D ("y--"), L (a list).

export function rng(seed) {
  let s = seed >>> 0 || 1;
  return () => {
    s ^= s << 13;
    s >>>= 0;
    s ^= s >>> 17;
    s ^= s << 5;
    s >>>= 0;
    return s / 4294967296;
  };
}

export function generate(random) {
  const pick = (xs) => xs[Math.floor(random() * xs.length)];
  const chance = (p) => random() < p;
  let marker = 0;
  const hole = () => (marker < 16 && chance(0.8) ? `{{.M${marker++}}}` : pick(['{{.E}}', '{{.D}}', '{{.E}}']));
  const silent = () => pick(['{{$x := 1}}', '{{if .Y}}{{end}}', '{{if .N}}{{end}}', '{{with .E}}{{end}}', '{{/* c */}}', '{{range .L}}{{end}}']);
  const refs = ['&#106;', '&#x6A;', '&quot;', '&lt;', '&gt;', '&colon;', '&amp;', '&#39;', '&apos;', '&sol;', '&#10;', '&NewLine;', '&Tab;', '&amp', '&lt', '&quot', '&#x3c;'];
  const cutRef = () => {
    const r = pick(refs);
    const at = 1 + Math.floor(random() * (r.length - 1));
    return r.slice(0, at) + silent() + r.slice(at);
  };
  const words = ['x', 'a b', 'javascript', 'java', 'script:', ':', '/', '-', '--', '>', '<', '"', "'", '=', '`', ' ', '\n', '\r\n', '#', '?'];
  const valueText = (quote) => {
    let v = '';
    const n = Math.floor(random() * 4);
    for (let i = 0; i < n; i++) {
      const k = random();
      if (k < 0.3) v += hole();
      else if (k < 0.45) v += pick(refs);
      else if (k < 0.6) v += cutRef();
      else if (k < 0.65) v += silent();
      else v += pick(words);
    }
    if (quote) v = v.split(quote).join(quote === '"' ? '&quot;' : '&#39;');
    else v = v.replace(/[\s"'>]/g, '');
    return v;
  };
  const jsString = () => {
    const q = pick(['"', "'"]);
    return q + pick(['', 'a', '<!--', '-->', '</scr', '<script>', '-', '\\\\']) + (chance(0.7) ? hole() : '') + pick(['', '-', '--', '->', '>', 'x']) + q;
  };
  const jsStatement = () =>
    pick([
      () => `var a = ${hole()};`,
      () => `var s = ${jsString()};`,
      () => `x = a / 2 / ${hole()};`,
      () => `if (a) /"/.test(s); var t = ${jsString()};`,
      () => `foo: for (;;) { if (0) break foo\n/"/; var t = ${jsString()}; break }`,
      () => `foo: for (;;) { if (0) continue foo // c\n/'/; var t = ${jsString()}; break }`,
      () => `n++ / 2; var t = ${hole()};`,
      () => `a\n++b; var t = ${jsString()};`,
      () => `var r = /[/"]x/g; var t = ${jsString()};`,
      () => `// ${pick(['c', '</script', '-->'])}\n`,
      () => `/* ${pick(['c', '*', '</scr'])} */`,
      () => '<!--',
      () => '-->',
      () => `{{if .Y}}n = n + 1;{{else}}n--;{{end}} var t = ${hole()};`,
      () => `var o = {a: ${hole()}}; ({}) / 1;`,
      () => `return ${hole()}`,
      () => `x = y\n/${hole()}/g`,
      () => `${jsString()} ${pick(['+', '-', '<', '>', '/', ''])} ${jsString()};`,
    ])();
  const script = () => {
    let s = '';
    const n = 1 + Math.floor(random() * 3);
    for (let i = 0; i < n; i++) s += jsStatement() + pick(['\n', ' ', '\r\n']);
    return s;
  };
  const attrNames = ['title', 'class', 'href', 'src', 'onclick', 'onmouseover', 'data-onload', 'data-x', 'alt', 'srcset', 'id', 'data-online', 'action'];
  const attr = (tag) => {
    const name = tag === 'iframe' && chance(0.3) ? 'srcdoc' : pick(attrNames);
    if (name === 'srcdoc') return `srcdoc="${pick(['<p>', '<p class=&quot;x&quot;>', "<p title='>'>", '<b>', ''])}${hole()}${pick(['', '</p>', '<script>'])}"`;
    const form = random();
    if (name.startsWith('on') && form < 0.7) {
      const js = pick([`f(${hole()})`, `f('${hole()}')`, `a=&quot;${hole()}&quot;`, `a=&quo${silent()}t;${hole()}&quot;`, `var r = /x/; f(${hole()})`]);
      return `${name}="${js}"`;
    }
    if (form < 0.45) return `${name}="${valueText('"')}"`;
    if (form < 0.65) return `${name}='${valueText("'")}'`;
    if (form < 0.85) return `${name}=${chance(0.5) ? hole() : valueText('')}${pick(['', '', '"x"', "'y'", 'z'])}`;
    return name;
  };
  const startTag = (tag) => {
    let s = `<${tag}`;
    const n = Math.floor(random() * 3);
    for (let i = 0; i < n; i++) s += ' ' + attr(tag);
    return s + pick(['>', '>', ' >', '/>']);
  };
  let depth = 0;
  const svgChild = () =>
    pick([
      () => `<g>${text()}</g>`,
      () => `<title>${text()}</title>`,
      () => `<desc><b>${text()}</b></desc>`,
      () => `<foreignObject><div>${fragment()}</div></foreignObject>`,
      () => `<foreignObject>${fragment()}</foreignObject>`,
      () => `<![CDATA[ ${pick(['x', '</svg>', '>', '<p title="'])} ]]>`,
      () => `<font>${text()}</font>`,
      () => `<font color=red>${text()}`,
      () => `<a><set attributeName="href" to="${valueText('"')}"/></a>`,
      () => `<text>${hole()}</text>`,
      () => `<script>${text()}</script>`,
      () => '<path/>',
      () => `<p>${text()}</p>`,
    ])();
  const text = () => {
    let s = '';
    const n = Math.floor(random() * 3);
    for (let i = 0; i < n; i++) s += pick([() => hole(), () => pick(words.filter((w) => w !== '<')), () => pick(refs), () => silent()])();
    return s;
  };
  const fragment = () => {
    if (++depth > 4) {
      depth--;
      return text();
    }
    let s = '';
    const n = 1 + Math.floor(random() * 3);
    for (let i = 0; i < n; i++) {
      s += pick([
        () => text(),
        () => {
          const tag = pick(['p', 'div', 'span', 'a', 'b', 'iframe', 'button', 'td', 'li']);
          return startTag(tag) + fragment() + `</${tag}>`;
        },
        () => startTag('img'),
        () => `<title>${text()}</title>`,
        () => `<textarea>${text()}</textarea>`,
        () => `<script>${script()}</script>`,
        () => `<svg>${svgChild()}${svgChild()}</svg>`,
        () => `<svg${pick(['/', '{{if .Y}}/{{end}}', '{{if .N}}/{{end}}', ''])}>${pick(['<![CDATA[ > <img title="]]>" ', ''])}${text()}`,
        () => `<math><mi>${text()}</mi><mtext><b>${text()}</b></mtext></math>`,
        () => `<!-- ${pick(['x', '--!', '-'])} -->`,
        () => `<noscript>${fragment()}</noscript>`,
        () => `{{if .Y}}${fragment()}{{else}}${fragment()}{{end}}`,
        () => `{{if .N}}${fragment()}{{end}}`,
        () => `{{range .L}}<li title="{{.}}">{{.}}</li>{{end}}`,
        () => `<img title=${pick(['{{.E}}', hole()])}${pick(['">"', "'x'", ''])}${hole()}>`,
      ])();
    }
    depth--;
    return s;
  };
  return fragment();
}
