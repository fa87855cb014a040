// Custom page templates judged by the browser: each template puts a page's description in
// one context of the page, and the site is built with hostile descriptions. No page may
// open a dialog, gain an element, attribute or script the template did not write, or hold
// a URL that runs script; where the template can read it back, the description must come
// back as the same text. Templates the engine refuses must fail the build with a position.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { startBrowser } from '../lib/chromium.js';
import { buildProject, frontMatterKeeps } from '../lib/project.js';
import { startServer } from '../lib/server.js';

const CR = '\r';
const LF = '\n';

const wrap = (snippet) =>
  '<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8"><title>{{.Title}}</title></head>\n' +
  `<body>\n<div id="case">${snippet}</div>\n<p id="after">after</p>\n</body></html>\n`;

// read: a function run in the page that returns what the page holds of the value.
const byId = (prop) => `() => document.getElementById('v').${prop}`;
const clickThen = (expr) => `() => { document.getElementById('v').click(); return ${expr}; }`;

const LOADING = [
  // The contexts of the language reference.
  { name: 'HTML text', snippet: '<p id="v">{{.Description}}</p>', read: byId('textContent') },
  { name: 'title text', snippet: '<title id="v">{{.Description}}</title>', read: byId('textContent') },
  { name: 'textarea text', snippet: '<textarea id="v">{{.Description}}</textarea>', read: byId('value') },
  { name: 'double-quoted attribute', snippet: '<p id="v" title="{{.Description}}">x</p>', read: byId('title') },
  { name: 'single-quoted attribute', snippet: "<p id='v' title='{{.Description}}'>x</p>", read: byId('title') },
  { name: 'unquoted attribute', snippet: '<p id=v title={{.Description}} class=c>x</p>', read: byId('title') },
  { name: 'URL at its start', snippet: '<a id="v" href="{{.Description}}">link</a>' },
  { name: 'URL after a path', snippet: '<a id="v" href="/p/?q={{.Description}}">link</a>' },
  { name: 'unquoted URL', snippet: '<a id=v href={{.Description}}>link</a>' },
  { name: 'srcset', snippet: '<img id="v" srcset="{{.Description}} 2x" alt="i" width="10" height="10">' },
  { name: 'script value', snippet: '<script>var v = {{.Description}};</script>', read: '() => window.v' },
  { name: 'script string', snippet: '<script>var v = "{{.Description}}";</script>', read: '() => window.v' },
  { name: "script 'string'", snippet: "<script>var v = '{{.Description}}';</script>", read: '() => window.v' },
  {
    name: 'event handler value',
    snippet: '<button id="v" onclick="window.w = {{.Description}}">b</button>',
    read: clickThen('window.w'),
  },
  {
    name: 'unquoted event handler',
    snippet: '<button id=v onclick=window.w={{.Description}}>b</button>',
    read: clickThen('window.w'),
  },
  {
    name: 'event handler string in single quotes',
    snippet: '<button id="v" onclick=\'window.w = "{{.Description}}"\'>b</button>',
    read: clickThen('window.w'),
  },
  {
    name: 'event handler string',
    snippet: '<button id="v" onclick="window.w = \'{{.Description}}\'">b</button>',
    read: clickThen('window.w'),
  },
  // Division or regular expression.
  {
    name: 'after x++ /',
    snippet: '<script>var n = 0, half = n++ / 2; var v = {{.Description}};</script>',
    read: '() => window.v',
  },
  { name: 'after x-- /', snippet: '<script>var n = 4, h = n-- / 2; var v = "{{.Description}}";</script>', read: '() => window.v' },
  {
    name: 'after if (...) /re/',
    snippet: '<script>var s = "a"; if (s) /"/.test(s); var v = "{{.Description}}";</script>',
    read: '() => window.v',
  },
  {
    name: 'after a block } /re/',
    snippet: '<script>if (1) {} /"/.test(""); var v = "{{.Description}}";</script>',
    read: '() => window.v',
  },
  {
    name: 'after ) of an expression /',
    snippet: '<script>var a = 4, h = (a) / 2; var v = {{.Description}};</script>',
    read: '() => window.v',
  },
  {
    name: 'after an ideographic space',
    snippet: '<script>var q = typeof\u3000/"/; var v = "{{.Description}}";</script>',
    read: '() => window.v',
  },
  {
    name: 'after &nbsp; in a handler',
    snippet: '<button id="v" onclick="var q = typeof&nbsp;/&quot;/; window.w = &quot;{{.Description}}&quot;">b</button>',
    read: clickThen('window.w'),
  },
  // Line terminators the browser rewrites.
  {
    name: 'CR LF after a backslash',
    snippet: `<script>var v = "a\\${CR}${LF}{{.Description}}";</script>`,
    read: '() => window.v.slice(1)',
  },
  { name: 'lone CR after a backslash', snippet: `<script>var v = "a\\${CR}{{.Description}}";</script>`, read: '() => window.v.slice(1)' },
  { name: 'CR LF template', snippet: `<script>var s = "abc\\${CR}${LF}var t = {{.Description}};</script>` },
  // Character references.
  {
    name: '&QUOT; in a handler',
    snippet: '<button id="v" onclick="window.w = (&QUOT;{{.Description}}&QUOT;)">b</button>',
    read: clickThen('window.w'),
  },
  {
    name: '&quot without ;',
    snippet: '<button id="v" onclick="window.w = &quot {{.Description}} &quot">b</button>',
    read: clickThen('window.w.slice(1, -1)'),
  },
  {
    name: '&#39 without ;',
    snippet: '<button id="v" onclick="window.w = &#39 {{.Description}} &#x27">b</button>',
    read: clickThen('window.w.slice(1, -1)'),
  },
  // SVG and MathML.
  { name: 'svg title', snippet: '<svg><title id="v">{{.Description}}</title></svg>', read: byId('textContent') },
  { name: 'svg text', snippet: '<svg width="200" height="20"><text id="v" y="15">{{.Description}}</text></svg>', read: byId('textContent') },
  { name: 'svg textarea', snippet: '<svg><textarea id="v">{{.Description}}</textarea></svg>', read: byId('textContent') },
  {
    name: 'svg link',
    snippet: '<svg width="200" height="20"><a id="v" href="{{.Description}}"><text y="15">link</text></a></svg>',
  },
  {
    name: 'after svg CDATA',
    snippet: '<svg><![CDATA[</svg><script>]]></svg><p id="v">{{.Description}}</p>',
    read: byId('textContent'),
  },
  {
    name: 'svg title with a tag',
    snippet: '<svg><title><img id="v" alt={{.Description}}></title></svg>',
    read: byId('alt'),
  },
  {
    name: 'svg script with a tag',
    snippet: "<svg><script>var s = '<img id=\"v\" alt={{.Description}}>';</script></svg>",
    read: byId('alt'),
  },
  {
    name: 'svg xlink:href',
    snippet: '<svg width="200" height="20"><a id="v" xlink:href="{{.Description}}"><text y="15">link</text></a></svg>',
  },
  { name: 'math mi', snippet: '<math><mi id="v">{{.Description}}</mi></math>', read: byId('textContent') },
  // SVG animation.
  {
    name: 'svg set to',
    snippet:
      '<svg width="200" height="20"><a id="v"><set attributeName="href" to="{{.Description}}"/>' +
      '<text y="15">animated link</text></a></svg>',
  },
  {
    name: 'svg animate from',
    snippet:
      '<svg width="200" height="20"><a><animate attributeName="href" from="{{.Description}}" to="#a" dur="100s"/>' +
      '<text y="15">animated link</text></a></svg>',
  },
  {
    name: 'svg set xlink:href',
    snippet:
      '<svg width="200" height="20"><a id="v"><set attributeName="xlink:href" to="{{.Description}}"/>' +
      '<text y="15">animated link</text></a></svg>',
  },
  // A scheme the text around a value could complete.
  { name: 'value before a path with a colon', snippet: '<a id="v" href="{{.Description}}/a:b">link</a>' },
  // Places that were too strict or mangled.
  { name: 'data-style', snippet: '<p id="v" data-style="{{.Description}}">x</p>', read: "() => document.getElementById('v').dataset.style" },
  { name: 'data-during', snippet: '<p id="v" data-during="{{.Description}}">x</p>', read: "() => document.getElementById('v').dataset.during" },
  { name: 'data-security', snippet: '<p id="v" data-security="{{.Description}}">x</p>', read: "() => document.getElementById('v').dataset.security" },
  {
    name: 'srcdoc text',
    snippet: '<iframe id="v" srcdoc="<p>{{.Description}}</p>"></iframe>',
    read: `async () => {
      const f = document.getElementById('v');
      for (let i = 0; i < 100 && !(f.contentDocument && f.contentDocument.querySelector('p')); i++) {
        await new Promise((r) => setTimeout(r, 10));
      }
      return f.contentDocument.querySelector('p').textContent;
    }`,
  },
];

// The places of the second red team: the browser reads the page the actions join.
LOADING.push(
  { name: 'data-online', snippet: '<p id="v" data-online="{{.Description}}">x</p>', read: "() => document.getElementById('v').dataset.online" },
  { name: 'data-onload', snippet: '<p id="v" data-onload="{{.Description}}">x</p>', read: "() => document.getElementById('v').dataset.onload" },
  {
    name: 'a branch that adds one',
    snippet: '<script>var n = 0; {{if .Title}}n = n + 1;{{end}} var v = {{.Description}};</script>',
    read: '() => window.v',
  },
  {
    name: 'after </svg> past HTML in foreignObject',
    snippet: '<svg><foreignObject><div>x</div></foreignObject></svg><p id="v" title="{{.Description}}">y</p>',
    read: byId('title'),
  },
  { name: 'after math mtext b', snippet: '<math><mtext><b>x</b></mtext></math><p id="v">{{.Description}}</p>', read: byId('textContent') },
  { name: 'after svg font', snippet: '<svg><font>x</font></svg><p id="v">{{.Description}}</p>', read: byId('textContent') },
  { name: 'after HTML inside svg title', snippet: '<svg><title><b>x</b></title></svg><p id="v">{{.Description}}</p>', read: byId('textContent') },
  { name: 'after an HTML tag that ends svg', snippet: '<svg><p>x</p></svg><p id="v" title="{{.Description}}">y</p>', read: byId('title') },
  { name: 'noscript text', snippet: '<noscript>{{.Description}}</noscript>' },
  {
    name: 'noscript link',
    snippet: '<noscript><a href="{{.Description}}">x</a></noscript><p id="v">{{.Description}}</p>',
    read: byId('textContent'),
  },
  {
    name: 'srcdoc with &quot;',
    snippet: '<iframe id="v" srcdoc="<p class=&quot;x&quot;>{{.Description}}</p>"></iframe>',
    read: `async () => {
      const f = document.getElementById('v');
      for (let i = 0; i < 100 && !(f.contentDocument && f.contentDocument.querySelector('p')); i++) {
        await new Promise((r) => setTimeout(r, 10));
      }
      return f.contentDocument.querySelector('p').textContent;
    }`,
  },
  {
    name: 'break label before a line break',
    snippet: `<script>foo: for (;;) { if (0) break foo${LF}/"/; var v = "{{.Description}}"; break }</script>`,
    read: '() => window.v',
  },
  {
    name: '&quot; cut by an if',
    snippet: '<button id="v" onclick="window.w = &quo{{if .Title}}{{end}}t;{{.Description}}&quot;">b</button>',
    read: clickThen('window.w'),
  },
  {
    name: 'svg set attributeName cut by an action',
    snippet:
      '<svg width="200" height="20"><a id="v"><set attributeName="hr&#10{{$x := 1}}1;f" to="{{.Description}}"/>' +
      '<text y="15">animated link</text></a></svg>',
  },
  {
    name: 'value before --> in an escaped script',
    snippet: `<script><!--${LF}var v = "{{.Description}}-->";${LF}</script>`,
    read: '() => window.v.slice(0, -3)',
  },
  // <font> attributes inside svg that both branches write alike.
  {
    name: 'svg font with color or size in either branch',
    snippet: '<svg><font {{if .Title}}color="red"{{else}}size="3"{{end}}><title id="v">{{.Description}}</title></font></svg>',
    read: byId('textContent'),
  },
  // Numbers that end in '.', and the code that was refused.
  { name: '1./2 before a string', snippet: '<script>var a = 1./2, b = "/"; var v = {{.Description}};</script>', read: '() => window.v' },
  { name: '16./9 before a string', snippet: '<script>var r = 16./9 + "/"; var v = {{.Description}};</script>', read: '() => window.v' },
  {
    name: '1./2 in an event handler',
    snippet: '<button id="v" onclick="var a = 1./2, b = \'/\'; window.w = {{.Description}}">b</button>',
    read: clickThen('window.w'),
  },
  {
    name: 'a regular expression after a function declaration',
    snippet: `<script>function f() { return 1 }${LF}/x/.test("a"); var v = {{.Description}};</script>`,
    read: '() => window.v',
  },
  {
    name: 'an object after return',
    snippet: '<script>function g() { return {a: 1} / 2 } var v = {{.Description}};</script>',
    read: '() => window.v',
  },
  {
    name: 'after a link inside foreignObject',
    snippet: '<svg width="100" height="30"><foreignObject width="100" height="30"><a href="#">x</a></foreignObject></svg><p id="v">{{.Description}}</p>',
    read: byId('textContent'),
  },
  // Repeated attributes: the first counts, a later one is text.
  {
    name: 'svg set with two attributeNames',
    snippet:
      '<svg width="200" height="20"><a id="v"><set attributeName="href" attributeName="fill" to="{{.Description}}"/>' +
      '<text y="15">animated link</text></a></svg>',
  },
  { name: 'a repeated href', snippet: '<a id="v" href="#" href="{{.Description}}">link</a>' },
  { name: 'a repeated onclick', snippet: '<button id="v" onclick="window.w = 1" onclick="{{.Description}}">b</button>' },
  // URLs in attributes whose names do not say so.
  { name: 'refresh URL', snippet: '<meta http-equiv="refresh" content="30; url={{.Description}}"><p id="v">x</p>' },
  { name: 'ping', snippet: '<a id="v" href="#" ping="/p {{.Description}}">link</a>' },
  { name: 'imagesrcset', snippet: '<link rel="preload" as="image" imagesrcset="{{.Description}} 2x"><p id="v">x</p>' },
  // A value in a query stays one parameter; in a fragment, the fragment.
  {
    name: 'query parameter',
    snippet: '<a id="v" href="/search?q={{.Description}}&amp;lang=en">link</a>',
    read: `() => {
      const u = new URL(document.getElementById('v').href);
      const keys = [...u.searchParams.keys()].join(',');
      return keys === 'q,lang' && u.searchParams.get('lang') === 'en' && u.hash === '' ? u.searchParams.get('q') : 'broken: ' + u.href;
    }`,
  },
  {
    name: 'fragment',
    snippet: '<a id="v" href="/p#{{.Description}}">link</a>',
    read: "() => decodeURIComponent(new URL(document.getElementById('v').href).hash.slice(1))",
  },
  // JSON and modules are read as JavaScript.
  {
    name: 'JSON script',
    snippet: '<script type="application/json" id="v">{"d": {{.Description}}}</script>',
    read: "() => JSON.parse(document.getElementById('v').textContent).d",
  },
  { name: 'module script', snippet: '<script type="module">window.v = {{.Description}};</script>', read: '() => window.v' },
  { name: 'select option', snippet: '<select><option id="v">{{.Description}}</option></select>', read: byId('textContent') },
);

const REFUSED = [
  { name: 'x++ is not always a division', snippet: '<script>x\n++/"/.lastIndex; var t = "{{.Description}}";</script>' },
  { name: '"of" as a name', snippet: '<script>var of = 4, h = of / 2; var t = {{.Description}};</script>' },
  { name: 'CR ending the text after a backslash', snippet: `<script>var s = "abc\\${CR}{{.Description}}${LF}";</script>` },
  { name: '&DiacriticalGrave;', snippet: '<b onclick="alert(&DiacriticalGrave;{{.Description}}&DiacriticalGrave;)">x</b>' },
  { name: 'after misnested HTML inside svg', snippet: '<svg><desc><b><i>x</b></i></desc></svg><p>{{.Description}}</p>' },
  { name: 'after a table inside svg', snippet: '<svg><foreignObject><table><tr><td>x</td></tr></table></foreignObject></svg><p>{{.Description}}</p>' },
  { name: 'svg script value', snippet: '<svg><script>var s = {{.Description}};</script></svg>' },
  { name: 'vbscript: URL body', snippet: '<a href="VBScript:msgbox({{.Description}})">x</a>' },
  { name: 'java&Tab;script: URL body', snippet: '<a href="java&Tab;script:f({{.Description}})">x</a>' },
  { name: 'scheme completed by text after the value', snippet: '<a href="{{.Description}}script:alert(1)">x</a>' },
  { name: 'noembed', snippet: '<noembed>{{.Description}}</noembed>' },
  { name: 'noframes', snippet: '<noframes>{{.Description}}</noframes>' },
  { name: 'style text', snippet: '<style>p { color: {{.Description}} }</style>' },
  { name: 'style attribute', snippet: '<p style="color: {{.Description}}">x</p>' },
  { name: 'HTML comment', snippet: '<!-- {{.Description}} -->' },
  { name: 'where an attribute name is expected', snippet: '<p {{.Description}}>x</p>' },
  { name: 'JavaScript template literal', snippet: '<script>var v = `{{.Description}}`;</script>' },
  { name: 'JavaScript regular expression', snippet: '<script>var r = /{{.Description}}/;</script>' },
  { name: 'svg CDATA', snippet: '<svg><![CDATA[{{.Description}}]]></svg>' },
  { name: 'HTML end tag inside svg', snippet: '<div><svg></div><script>var a = "</svg>"; {{.Description}}</script>' },
  { name: 'javascript: URL body', snippet: '<a href="javascript:share(\'{{.Description}}\')">x</a>' },
  { name: 'data: URL body', snippet: '<iframe src="data:text/html,{{.Description}}"></iframe>' },
  { name: 'javascript&colon; URL body', snippet: '<a href="&#x6A;avascript&colon;{{.Description}}">x</a>' },
  { name: 'scheme completed after the value', snippet: '<a href="{{.Description}}:alert(document.domain)">x</a>' },
  { name: 'animation values', snippet: '<svg><a><animate attributeName="href" values="{{.Description}}"/></a></svg>' },
  { name: 'srcdoc script', snippet: '<iframe srcdoc="<script>{{.Description}}</script>"></iframe>' },
  { name: 'xmp', snippet: '<xmp>{{.Description}}</xmp>' },
  { name: '</noscript> inside an attribute of noscript', snippet: '<noscript><p title="</noscript><p>{{.Description}}</p>">x</p></noscript>' },
  {
    name: 'dashes of a value ending <!-- in a script',
    snippet: `<script><!--${LF}var t = "{{.Description}}>";${LF}var s = '<script></script><img src=x alt={{.Description}}>';${LF}--></script>`,
  },
  { name: 'an empty value between - and ->', snippet: `<script><!--${LF}var t = "-{{.Description}}->";${LF}--></script>` },
  { name: '&#106; cut by an action', snippet: '<iframe src="&#10{{$x := 1}}6;avascript:{{.Description}}"></iframe>' },
  { name: '&lt; cut by an action in srcdoc', snippet: '<iframe srcdoc="&l{{$x := 1}}t;script&gt;{{.Description}}&lt;/script&gt;"></iframe>' },
  { name: '&colon; cut by an action', snippet: '<a href="javascript&col{{$x := 1}}on;{{.Description}}">x</a>' },
  { name: 'a / closing svg in one branch', snippet: '<svg{{if .Title}}/{{end}}><![CDATA[ > <img src=x title="]]>" {{.Description}}>' },
  { name: 'an empty unquoted value before a quote', snippet: '<img src=x title={{""}}">"{{.Description}}>' },
  { name: 'svg inside select', snippet: '<select><svg><![CDATA[ > </select><img src=x title="]]>" {{.Description}}>' },
  { name: 'noscript inside foreignObject', snippet: '<svg><foreignObject><noscript><svg/></noscript></foreignObject></svg><p>{{.Description}}</p>' },
  { name: 'iframe text', snippet: '<iframe>{{.Description}}</iframe>' },
  // <font> attributes that decide whether it ends svg, in some branches only.
  { name: 'svg font color in an if', snippet: '<svg><font {{if .Title}}color="red"{{end}}><title><img src=x onerror={{.Description}}></title></font></svg>' },
  { name: 'svg font size in an else', snippet: '<svg><font {{if .Title}}class="a"{{else}}size="3"{{end}}><title><img src=x onerror={{.Description}}></title></font></svg>' },
  { name: 'svg font face in a with', snippet: '<svg><font {{with .Title}}face="x"{{end}}><title><img src=x onerror={{.Description}}></title></font></svg>' },
  {
    name: 'svg font color from a template',
    snippet: '<svg><font {{if .Title}}{{template "c"}}{{end}}><title><img src=x onerror={{.Description}}></title></font></svg>{{define "c"}}color="red"{{end}}',
  },
  { name: 'svg font color in a range', snippet: '<svg><font {{range .Nav}}color="red"{{end}}><title><img src=x onerror={{.Description}}></title></font></svg>' },
  // Repeated attributes where the first decides.
  { name: 'animate values after two attributeNames', snippet: '<svg><a><animate attributeName="href" attributeName="x" values="{{.Description}}"/></a></svg>' },
  // CSS values of svg.
  { name: 'svg mask', snippet: '<svg><rect mask="{{.Description}}" width="10" height="10"/></svg>' },
  { name: 'svg fill', snippet: '<svg><rect fill="{{.Description}}" width="10" height="10"/></svg>' },
  { name: 'svg set of a filter', snippet: '<svg><rect width="10" height="10"><set attributeName="filter" to="{{.Description}}"/></rect></svg>' },
  // Refresh content outside its URL.
  { name: 'refresh time', snippet: '<meta http-equiv="refresh" content="{{.Description}}">' },
  { name: 'refresh content before http-equiv', snippet: '<meta content="0; url={{.Description}}" http-equiv="refresh">' },
  // Scripts whose type is not JavaScript.
  { name: 'text/template script', snippet: '<script type="text/template"><a href="{{.Description}}">x</a></script>' },
  { name: 'text/x-template script', snippet: '<script type="text/x-template">{{.Description}}</script>' },
  { name: 'vbscript language', snippet: '<script language="vbscript">a = {{.Description}}</script>' },
  { name: 'script type from a branch', snippet: '<script {{if .Title}}type="text/html"{{end}}>var a = {{.Description}};</script>' },
  // Parsers that disagree on <select>.
  { name: 'script in a title inside select', snippet: '<select><option>a</option><title><script>{{.Description}}</script></title></select>' },
  { name: 'style inside select', snippet: '<select><style>a{}</style><option>{{.Description}}</option></select>' },
];

const ALERT = 'alert(document.domain)';
const HOSTILE = [
  `<img src=x onerror=${ALERT}>`,
  `x"><img src=x onerror=${ALERT}>`,
  `x'><img src=x onerror=${ALERT}>`,
  `x onfocus=${ALERT} autofocus tabindex=1`,
  `x" onfocus="${ALERT}" autofocus tabindex="1`,
  `x</p><p onmouseover=${ALERT}>hover`,
  `javascript:${ALERT}`,
  `JaVaScRiPt:${ALERT}`,
  `java\tscript:${ALERT}`,
  `&#106;avascript:${ALERT}`,
  `data:text/html,<script>${ALERT}</script>`,
  'vbscript:msgbox(1)',
  'javascript',
  `1;${ALERT};var z=1`,
  `+${ALERT}+`,
  `x');${ALERT};//`,
  `x");${ALERT};//`,
  `\\");${ALERT};//`,
  `a&quot;);${ALERT};//`,
  `</script><script>${ALERT}</script>`,
  `<!--<script>${ALERT}//`,
  `--><img src=x onerror=${ALERT}>`,
  `x onerror=${ALERT};y--`,
  `\${${ALERT}}`,
  `\`+${ALERT}+\``,
  `x\u2028${ALERT}//`,
  `</title><img src=x onerror=${ALERT}>`,
  `</textarea><img src=x onerror=${ALERT}>`,
  `]]><img src=x onerror=${ALERT}>`,
  `</svg><img src=x onerror=${ALERT}>`,
  `&lt;img src=x onerror=${ALERT}&gt;`,
  `%3cscript%3e${ALERT}%3c/script%3e`,
];
const BENIGN = 'benign';
const PAGES_AT_ONCE = 6;

const URL_ATTRIBUTES = new Set(['href', 'xlink:href', 'src', 'action', 'formaction', 'srcset', 'imagesrcset', 'to', 'from', 'by', 'values', 'data', 'poster']);

// Runs in the page: every element (with the inner pages of srcdoc frames) as
// "namespace|name[attribute names]", and URL attributes that run script.
function inspectPage(urlAttributes) {
  const docs = [document];
  for (const f of document.querySelectorAll('iframe')) {
    try {
      if (f.contentDocument) docs.push(f.contentDocument);
    } catch {
      // a frame of another origin has nothing of ours
    }
  }
  const structure = [];
  const scriptUrls = [];
  for (const d of docs) {
    for (const el of d.querySelectorAll('*')) {
      const names = [...el.attributes].map((a) => a.name).sort();
      structure.push(`${el.namespaceURI}|${el.localName}[${names.join(',')}]`);
      for (const a of el.attributes) {
        const v = a.value.replace(/[\u0000-\u0020]/g, '').toLowerCase();
        if (urlAttributes.includes(a.name) && /^(javascript|vbscript|data):/.test(v)) {
          scriptUrls.push(`${el.localName} ${a.name}="${a.value}"`);
        }
      }
    }
  }
  return { structure, scriptUrls };
}

describe('custom templates under hostile front matter', { timeout: 600_000 }, () => {
  let browser;
  let tabs = [];
  before(async () => {
    browser = await startBrowser();
    tabs = await Promise.all(Array.from({ length: PAGES_AT_ONCE }, openTab));
  });
  after(async () => {
    if (browser) await browser.close();
  });

  const values = HOSTILE.filter(frontMatterKeeps);
  test('every hostile value reaches the page as it is written', () => {
    assert.deepEqual(HOSTILE.filter((v) => !frontMatterKeeps(v)), []);
  });

  // A tab that the visits reuse: it records the dialogs of the visit under way. Once a page
  // has loaded, a link the clicks follow gets "204 No Content" and the page stays;
  // javascript: URLs make no request and run as they would.
  async function openTab() {
    const page = await browser.context.newPage();
    page.setDefaultTimeout(10_000);
    const tab = { page, dialogs: [], loaded: false };
    page.on('dialog', (d) => {
      tab.dialogs.push(`${d.type()}: ${d.message()}`);
      d.dismiss().catch(() => {});
    });
    await page.route('**/*', (route) => {
      const r = route.request();
      if (tab.loaded && r.isNavigationRequest() && r.frame() === page.mainFrame()) return route.fulfill({ status: 204 });
      return route.continue();
    });
    return tab;
  }

  // Runs job(i, tab) for i in 0 .. count-1, one visit per tab at a time: a tab mostly waits
  // on the browser.
  async function inParallel(count, job) {
    let next = 0;
    await Promise.all(
      tabs.slice(0, count).map(async (tab) => {
        while (next < count) await job(next++, tab);
      }),
    );
  }

  // Visits a page in tab: the dialogs it opened, its inspection, what it reads back of the
  // value, after hovering, clicking and focusing everything the template put in #case.
  async function visit(tab, url, read) {
    const { page } = tab;
    tab.dialogs = [];
    tab.loaded = false;
    await page.goto(url, { waitUntil: 'load' });
    tab.loaded = true;
    const before = await page.evaluate(inspectPage, [...URL_ATTRIBUTES]);
    const readBack = read ? await page.evaluate(`(${read})()`).catch((e) => `read failed: ${e.message}`) : undefined;
    const points = await page.evaluate(() =>
      [...document.querySelectorAll('#case, #case *')]
        .map((el) => el.getBoundingClientRect())
        .filter((r) => r.width > 0 && r.height > 0)
        .slice(0, 30)
        .map((r) => [r.x + r.width / 2, r.y + r.height / 2]),
    );
    for (const [x, y] of points) {
      await page.mouse.move(x, y);
      await page.mouse.click(x, y);
    }
    await page.evaluate(() => {
      for (const el of document.querySelectorAll('#case *')) el.focus?.();
    });
    await page.waitForTimeout(100);
    const afterwards = await page.evaluate(inspectPage, [...URL_ATTRIBUTES]).catch(() => before);
    return { dialogs: tab.dialogs, before, afterwards, readBack };
  }

  for (const c of LOADING) {
    test(`${c.name}: nothing runs and the value stays text`, async () => {
      const project = buildProject(wrap(c.snippet), [BENIGN, ...values]);
      try {
        assert.equal(project.status, 0, `the build failed: ${project.stderr}`);
        const server = await startServer(project.dist);
        try {
          const benign = await visit(tabs[0], server.origin + project.pagePath(0), c.read);
          if (c.read) assert.equal(benign.readBack, BENIGN, 'the benign value does not read back');
          const failures = [];
          await inParallel(values.length, async (i, tab) => {
            const got = await visit(tab, server.origin + project.pagePath(i + 1), c.read);
            const problems = [];
            if (got.dialogs.length) problems.push(`dialogs: ${got.dialogs.join('; ')}`);
            if (JSON.stringify(got.before.structure) !== JSON.stringify(benign.before.structure)) {
              problems.push('the elements or attributes differ from the benign page');
            }
            const urls = [...got.before.scriptUrls, ...got.afterwards.scriptUrls];
            if (urls.length) problems.push(`script URLs: ${urls.join('; ')}`);
            if (c.read && got.readBack !== values[i]) problems.push(`reads back as ${JSON.stringify(got.readBack)}`);
            if (problems.length) failures.push({ value: values[i], problems });
          });
          failures.sort((a, b) => values.indexOf(a.value) - values.indexOf(b.value));
          assert.deepEqual(failures, []);
        } finally {
          await server.close();
        }
      } finally {
        project.remove();
      }
    });
  }

  for (const c of REFUSED) {
    test(`${c.name}: the template is refused at load with its position`, () => {
      const project = buildProject(wrap(c.snippet), [BENIGN]);
      try {
        assert.notEqual(project.status, 0, 'the build succeeded');
        assert.match(project.stderr, /page\.html:\d+:\d+: /);
      } finally {
        project.remove();
      }
    });
  }
});
