// The reference client's side of the socket benchmark: connects to the given server and prints
// "RATE <per second>".
// node socketio_bench_client.js URL [ack|events] [count] [payloadBytes]
//   ack: emits "ack" with an acknowledgement count times, one after another (round trips a second);
//   events: emits "sink" count times, then "sink-done" with an acknowledgement once the server has
//   them all (events a second).
'use strict';
const { io } = require('socket.io-client');

const url = process.argv[2];
const mode = process.argv[3] || 'ack';
const count = Number(process.argv[4] || 2000);
const payload = 'x'.repeat(Number(process.argv[5] || 16));
const socket = io(url, { transports: ['websocket'] });
socket.on('connect', async () => {
  const start = process.hrtime.bigint();
  if (mode === 'events') {
    for (let i = 0; i < count; ++i) socket.emit('sink', payload);
    const received = await socket.emitWithAck('sink-done');
    if (received !== count) {
      process.stderr.write('server got ' + received + ' of ' + count + '\n');
      process.exit(1);
    }
  } else {
    for (let i = 0; i < count; ++i) await socket.emitWithAck('ack', payload);
  }
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  process.stdout.write('RATE ' + (count / seconds).toFixed(1) + '\n');
  socket.close();
  process.exit(0);
});
socket.on('connect_error', (e) => { process.stderr.write('connect_error ' + e.message + '\n'); process.exit(1); });
