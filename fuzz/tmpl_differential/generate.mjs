// Templates from a grammar of the places where a browser's reading of a page is subtle:
// attributes of every kind, SVG and MathML, scripts with regular expressions, line breaks
// that end statements, comments and "<!--" in scripts, character references cut by actions
// that print nothing, branches that end in different places, <noscript>; attributes that
// decide where foreign content ends (<font color>) inside branches, repeated attributes (the
// first one counts), SVG presentation attributes, URL lists, refresh URLs, number literals
// that end in '.', script types, raw text elements inside <select>. Print actions use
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
      () => `var a = ${pick(['1.', '16.', '0x1', '1e3', '.5', '1.5'])}/${pick(['2', ' 9'])}, b = "/"; var c = ${hole()};`,
      () => `var r = 16./9 + ${jsString()};`,
      () => `function f() { return 1 }\n/x/.test(${jsString()}); var c = ${hole()};`,
      () => `function g() { return {a: 1} / 2 } var c = ${hole()};`,
    ])();
  const script = () => {
    let s = '';
    const n = 1 + Math.floor(random() * 3);
    for (let i = 0; i < n; i++) s += jsStatement() + pick(['\n', ' ', '\r\n']);
    return s;
  };
  const attrNames = ['title', 'class', 'href', 'src', 'onclick', 'onmouseover', 'data-onload', 'data-x', 'alt', 'srcset', 'id', 'data-online', 'action', 'ping', 'imagesrcset', 'fill', 'mask'];
  const svgAttrNames = ['fill', 'stroke', 'mask', 'filter', 'clip-path', 'marker-end', 'cursor', 'opacity', 'href', 'onclick', 'class'];
  const attr = (tag, names = attrNames) => {
    const name = tag === 'iframe' && chance(0.3) ? 'srcdoc' : pick(names);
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
    for (let i = 0; i < n; i++) {
      const a = attr(tag);
      s += ' ' + a;
      // The same attribute again: the browser keeps the first.
      if (chance(0.15)) s += ' ' + a.split('=')[0] + '=' + pick(['"x"', `"${hole()}"`, `${hole()}`]);
    }
    return s + pick(['>', '>', ' >', '/>']);
  };
  // A branch that sets an attribute deciding whether <font> ends SVG.
  const fontAttrs = () =>
    pick([
      () => `{{if .${pick(['Y', 'N'])}}}${pick(['color', 'face', 'size'])}="red"{{end}}`,
      () => `{{if .${pick(['Y', 'N'])}}}class=a{{else}}size=3{{end}}`,
      () => '{{with .E}}color=red{{end}}',
      () => `{{with .M15}}face=x{{end}}`,
      () => `{{template "${pick(['fc', 'fn'])}"}}`,
      () => `{{if .${pick(['Y', 'N'])}}}{{template "${pick(['fc', 'fn'])}"}}{{end}}`,
    ])();
  const animName = () => pick(['href', 'xlink:href', 'fill', 'mask', 'opacity', 'x']);
  const scriptType = () => pick(['text/template', 'text/x-template', 'text/html', 'text/plain', 'module', 'application/json', 'text/javascript', 'application/ld+json', ' text/javascript ', 'importmap']);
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
      () => `<a><set attributeName="${animName()}"${chance(0.5) ? ` attributeName="${animName()}"` : ''} to="${valueText('"')}"/><text>t</text></a>`,
      () => `<a><animate attributeName="${animName()}"${chance(0.5) ? ` attributeName="${animName()}"` : ''} values="${valueText('"')}"/></a>`,
      () => `<a><set ${chance(0.5) ? '{{if .Y}}attributeName="href"{{else}}attributeName="fill"{{end}}' : `attributeName="${animName()}"`} to="${hole()}"/></a>`,
      () => `<font ${fontAttrs()}><title><img src=x ${attr('img')}></title></font>`,
      () => `<font ${fontAttrs()}><title>${text()}</title></font>`,
      () => `<rect ${attr('rect', svgAttrNames)} ${attr('rect', svgAttrNames)}/>`,
      () => `<a><foreignObject><a href="#">x</a></foreignObject></a>${text()}`,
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
        () => `<script type="${scriptType()}"${chance(0.2) ? ' type="text/javascript"' : ''}>${pick([() => script(), () => fragment()])()}</script>`,
        () => `<meta http-equiv="${pick(['refresh', 'Refresh', 'content-type'])}" content="${pick(['0; url=', '0;URL=', '1,', '0; url=\'', ''])}${valueText('"')}">`,
        () => `<meta content="0; url=${hole()}" http-equiv="refresh">`,
        () => `<select><option>a</option>${pick(['<title>', '<style>', '<textarea>', '<xmp>', '<noscript>', '<iframe>', '<noembed>', '<b>'])}<script>var s = ${hole()};</script>${text()}</select>`,
        () => `<select>${pick(['<title>', '<b>', '<option>'])}${text()}${pick(['</title>', '</b>', ''])}</select>`,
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
  return fragment() + '{{define "fc"}}color=red{{end}}{{define "fn"}}class=a{{end}}';
}
