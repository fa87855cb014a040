// docs-serve: one event stream for every open page of the site. A browser opens only a few
// connections to one server, so a stream per tab would leave none for loading pages once a
// handful of tabs are open; the pages share this worker's stream instead.
const ports = new Set();
let last = null;

const stream = new EventSource('/__docs-serve/events');
stream.onmessage = (event) => {
  last = event.data;
  for (const port of ports) port.postMessage(last);
};

onconnect = (event) => {
  const port = event.ports[0];
  ports.add(port);
  port.onmessage = (message) => {
    if (message.data === 'bye') ports.delete(port);
  };
  port.start();
  if (last !== null) port.postMessage(last);
};
