// The reference client's round trips for the socket benchmark: connects to the given server,
// emits "ack" with an acknowledgement N times one after another, and prints "RATE <per second>".
'use strict';
const { io } = require('socket.io-client');

const url = process.argv[2];
const count = Number(process.argv[3] || 2000);
const socket = io(url, { transports: ['websocket'] });
socket.on('connect', async () => {
  const start = process.hrtime.bigint();
  for (let i = 0; i < count; ++i) await socket.emitWithAck('ack', { i, text: 'round trip' });
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  process.stdout.write('RATE ' + (count / seconds).toFixed(1) + '\n');
  socket.close();
  process.exit(0);
});
socket.on('connect_error', (e) => { process.stderr.write('connect_error ' + e.message + '\n'); process.exit(1); });
